#pragma once
// The two types that cross between the program and the bridge library:
// one MIDI event record and the block callback. Shared by the engine, the
// audio device and kelvad.dll, so it includes nothing of either.

#include <cstdint>

// 12 bytes: packed short MIDI message, port (three reserved bytes follow),
// sample offset in the block.
struct KelvadMidiEvent {
    uint32_t message;
    uint8_t port;
    uint8_t reserved[3];
    int32_t offset;
};
static_assert(sizeof(KelvadMidiEvent) == 12, "KelvadMidiEvent is a 12-byte record");

// Records in the array passed to a callback, and the most it may write back.
constexpr int kKelvadMaxMidiEvents = 128;

// Returns the number of events it wrote back into `events`.
typedef int (*KelvadProcessProc)(float** inputs, float** outputs, int nInputs, int nOutputs, int frames,
                                 KelvadMidiEvent* events, int nEvents);
