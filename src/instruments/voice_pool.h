#pragma once
// The synthesizer's 64 voices and what happens to them (audio thread): a
// note starts one voice per matching sound, a note-off releases every voice
// of that note, and the sounding voices render sound by sound so that each
// sound's effects and sends run once per stretch.

#include <cstdint>

#include "synth_voice.h"

class CSound;
class CSynthProgram;

constexpr int kSynthVoices = 64;

class CVoicePool {
public:
    CVoicePool();

    // A free or stolen voice set up for the note (message: packed note-on),
    // or null: no voice free, or a mono sound took the note on its voice.
    // listed: the owner stands in the project (then the pass runs through
    // the whole pool and takes the last free voice).
    CSynthVoice* allocVoice(CSound* sound, uint32_t message, int group, bool listed);
    // A note-on for every sound of every layer of the program whose ranges
    // hold it (muted sounds excepted).
    void noteOn(CSynthProgram* program, uint32_t message, bool listed);
    // Releases every voice that plays the note, whatever its channel or sound.
    void noteOff(int note);
    void allNotesOff();
    void releaseVoicesOf(const CSound* sound);
    // Renders count samples of every sounding voice into out (from offset
    // on), through the mix pair (count floats), each sound's effects and
    // the program's sends.
    void renderVoices(CSynthProgram* program, int count, int offset, float* mixL, float* mixR, float* outL,
                      float* outR);
    int soundingCount() const;

    CSynthVoice voices[kSynthVoices];
    CVoiceProject project;  // refreshed by the owner every block
    // Where sample voices read their frames (readFrames floats each) and the
    // file read's work area (scratchFloats floats); owned by the owner.
    float* readL;
    float* readR;
    int32_t readFrames;
    float* scratch;
    int32_t scratchFloats;

private:
    void retrigger(CSynthVoice* v, CSound* sound, int note);
    uint32_t noteCounter;
};

// A controller value 0..1 into a sound's base parameter by target (Pitch
// and none do nothing; an unknown target is ignored).
void applyController(CSound* sound, int target, float value);
