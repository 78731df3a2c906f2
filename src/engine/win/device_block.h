#pragma once
// One device block on the audio thread (the bridge's driver thread or the
// DirectSound thread): take the MIDI input queue, call the engine block
// callback, hand back what it returned.

#include "engine/kelvad_types.h"

// GUI thread: the engine callback and the block format that the next blocks
// use (set before processing starts).
void setDeviceBlockEngine(KelvadProcessProc engine);
void setDeviceBlockFormat(int blockSize, double sampleRate);

// Takes the MIDI input queue into events (room for 128), calls the engine
// and returns how many events it wrote back (0..128). Without an engine the
// outputs are silenced.
int runDeviceBlock(float** inputs, float** outputs, int nInputs, int nOutputs, int frames, KelvadMidiEvent* events);
// Sends the events that runDeviceBlock returned to the active MIDI output.
void sendDeviceBlockMidi(const KelvadMidiEvent* events, int count);

// The process callback the program hands to the bridge: the bridge's own
// MIDI events are ignored, the program's queue is taken instead; returns 0
// (no MIDI back to the bridge).
int bridgeProcessCallback(float** inputs, float** outputs, int nInputs, int nOutputs, int frames,
                          KelvadMidiEvent* events, int nEvents);
