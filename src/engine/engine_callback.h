#pragma once
// The engine block callback: the one function through which the audio device
// hands a block of device audio and MIDI to the current project and takes
// back the rendered output and the MIDI to send.

#include <cstdint>

#include "engine/kelvad_types.h"

// Returns the number of MIDI records written back into `events` (at most
// kKelvadMaxMidiEvents; 0 when silent).
int audioProcessCallback(float** inputs, float** outputs, int nInputs, int nOutputs, int frames,
                         KelvadMidiEvent* events, int nEvents);

// The audio device calls this when it starts: the thread of the blocks that
// follow is pinned to the first usable processor by the first of them (a new start may run
// them on another thread).
void audioDeviceStarted();
// Counts the starts (read by the callback).
uint32_t audioDeviceGeneration();
