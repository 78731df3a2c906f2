#pragma once
// What crosses between the program and the bridge library: the MIDI event
// record and the per-block process callback.
// (Held here until the engine's own kelvad_types.h lands; then this header
// becomes an include of that one.)

#include <cstdint>

// 12 bytes: packed short message, input port (bridge: device index; program:
// low byte of the port index), three reserved bytes, frame offset in the block.
struct KelvadMidiEvent {
    uint32_t message;
    uint8_t port;
    uint8_t reserved[3];
    int32_t offset;
};
static_assert(sizeof(KelvadMidiEvent) == 12, "KelvadMidiEvent crosses the library boundary");

// Called once per block with the float buffers of the enabled channels and
// the MIDI input gathered since the last block; returns how many events it
// wrote back into the same array for output (at most 128).
typedef int (*KelvadProcessProc)(float** inputs, float** outputs, int nInputs, int nOutputs, int frames,
                                 KelvadMidiEvent* events, int nEvents);

// Most MIDI events one block carries either way.
constexpr int kKelvadMaxEvents = 128;
