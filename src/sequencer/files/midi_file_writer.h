#pragma once
// Writes a format 1 Standard MIDI File at 960 ticks per quarter note into
// memory, track by track; the caller saves the bytes. Multi-byte numbers
// are big-endian.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CMidiFileWriter {
public:
    // "MThd", format 1, the track count (patched by close), division 960.
    void open();
    // Patches the track count; the file is then complete in bytes.
    void close();
    void beginTrack();
    // End-of-track, then the track's length field and count.
    void endTrack();
    // 60,000,000 / bpm microseconds a quarter (whole bpm, integer division).
    void writeTempo(int32_t delta, int32_t bpm);
    void writeTimeSignature(int32_t delta, int32_t numerator, int32_t denominator);
    void writeTrackName(const CStr& name);
    void writeChannelPrefix(int32_t channel);
    // Queues a channel message at a tick of the current track, in tick
    // order before the queued messages of the same tick, except right
    // after the last one queued when that has the same tick (a note-off
    // queued right after its note-on of the same tick follows it). So a
    // note-off of a part listed later still goes before a note-on of the
    // same tick and key queued earlier.
    void addEvent(int32_t tick, uint32_t message);
    // Writes the queued messages in their order.
    void writePendingEvents();
    void writeEvent(uint32_t message, int32_t tick);
    void writeVarLen(uint32_t value);

    std::vector<uint8_t> bytes;

private:
    struct Pending {
        int32_t tick;
        uint32_t message;
    };
    void put(uint8_t b) { bytes.push_back(b); }
    void put32(uint32_t v, size_t at);

    int16_t trackCount = 0;
    size_t trackCountPosition = 0;
    size_t trackLengthPosition = 0;
    uint32_t runningStatus = 0;
    int32_t lastTick = 0;
    std::vector<Pending> pending;  // in tick order
    size_t cursor = 0;             // the one queued last
};
