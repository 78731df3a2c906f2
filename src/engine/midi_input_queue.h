#pragma once
// The MIDI input queue between the system's MIDI input thread and the audio
// thread: 128 events under one lock, emptied once per block. A message that
// finds the queue full is dropped and counted instead of written past the
// end; the GUI side reads the count and tells the user.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "kelvad_types.h"

class CMidiInputQueue {
public:
    static constexpr int capacity = kKelvadMaxMidiEvents;

    CMidiInputQueue();

    // MIDI thread: appends {message, port, offset 0}; false when full.
    bool push(uint32_t message, uint8_t port);
    // Audio thread: copies every queued event into out (room for capacity
    // events) and empties the queue; returns how many were copied.
    int take(KelvadMidiEvent* out);
    void clear();
    // Messages dropped on a full queue since construction.
    uint32_t dropped() const { return droppedCount.load(std::memory_order_relaxed); }

private:
    // Held only for one record or one copy of at most 128 records.
    std::mutex lock;
    KelvadMidiEvent events[capacity];
    int count;
    std::atomic<uint32_t> droppedCount;
};

// Which short messages from an input port reach the queue: one-byte system
// messages (clock, active sensing, tune request ...) are dropped, except
// the undefined 0xF4, 0xF5 and 0xFD; system common messages that carry data
// (0xF1, 0xF2, 0xF3) always pass, also when their data bytes are zero.
bool midiInputAccepts(uint32_t message);
