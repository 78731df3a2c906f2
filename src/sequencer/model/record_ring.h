#pragma once
// A track's record buffer: what the audio thread plays into the recording,
// stamped with song ticks, handed to the GUI thread's track idle. One
// producer (the audio thread), one consumer (the idle); neither waits. It
// holds what arrives while the GUI is stalled for two seconds at the MIDI
// wire's full rate; beyond that entries are dropped and counted, and the
// idle tells the user.

#include <atomic>
#include <cstdint>

#include "engine/spsc_ring.h"

class CProgram;

enum : uint8_t { kRecordParameter = 1 };  // kind bit 0: a parameter value

struct CRecordEntry {
    double tick;         // absolute song tick
    uint32_t message;    // packed MIDI message
    uint8_t kind;        // bit 0: a parameter value instead of a message
    float value;         // parameter value 0..1
    int32_t listIndex;   // automation list of a parameter value
    CProgram* program;   // the program the event was played in
};

class CRecordRing {
public:
    // One MIDI port at full speed sends about 1040 messages a second.
    static constexpr uint32_t kEntries = 4096;

    // Audio thread. False (counted) when the GUI has fallen behind.
    bool add(double tick, uint32_t message, uint8_t kind, float value, int32_t listIndex, CProgram* program) {
        if (ring.push(CRecordEntry{tick, message, kind, value, listIndex, program})) return true;
        dropped.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // GUI thread.
    bool take(CRecordEntry* out) { return ring.pop(out); }
    // GUI thread: forgets what waits.
    void clear() {
        CRecordEntry e;
        while (ring.pop(&e)) {
        }
    }
    // Entries dropped on a full ring since the track was made.
    uint32_t droppedCount() const { return dropped.load(std::memory_order_relaxed); }
    uint32_t reportedDrops = 0;  // GUI side: what was already told

private:
    CSpscRing<CRecordEntry, kEntries> ring;
    std::atomic<uint32_t> dropped{0};
};
