#pragma once
// A drum pad's voice record set up the way the synthesizer's voice pool
// sets up a sample voice (the pad sound then renders it), for the clip
// voices of drum lanes.

#include <cstdint>

class CSound;
struct CSynthVoice;
struct CVoiceProject;

void startPadVoice(CSynthVoice* v, CSound* pad, const CVoiceProject* project, float* readL, float* readR,
                   int32_t readFrames, float* scratch, int32_t scratchFloats, uint8_t group);
// Event volume, pan and cutoff of a drum hit on its pad voice: the volume
// applies squared like every clip gain and also drives the pad's velocity.
void setPadVoiceLevels(CSynthVoice* v, float gain, float pan, float cutoff);
