/*
 * Records collect in a fixed array that push appends to and take hands over whole, both under one
 * mutex, so the consumer gets complete records in arrival order. Only count tells which records
 * are live: take and clear reset it and leave the old bytes in place. The message filter is
 * stateless, and push does not apply it itself.
 */
#include "midi_input_queue.h"

#include <cstring>

CMidiInputQueue::CMidiInputQueue() : count(0), droppedCount(0) { std::memset(events, 0, sizeof events); }

bool CMidiInputQueue::push(uint32_t message, uint8_t port) {
    std::lock_guard<std::mutex> guard(lock);
    if (count >= capacity) {
        droppedCount.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    KelvadMidiEvent& e = events[count++];
    e.message = message;
    e.port = port;
    e.reserved[0] = e.reserved[1] = e.reserved[2] = 0;
    e.offset = 0;
    return true;
}

int CMidiInputQueue::take(KelvadMidiEvent* out) {
    std::lock_guard<std::mutex> guard(lock);
    int n = count;
    if (n > 0) std::memcpy(out, events, static_cast<size_t>(n) * sizeof(KelvadMidiEvent));
    count = 0;
    return n;
}

void CMidiInputQueue::clear() {
    std::lock_guard<std::mutex> guard(lock);
    count = 0;
}

bool midiInputAccepts(uint32_t message) {
    uint32_t status = message & 0xFF;
    // Song position, song select and time-code quarter frames carry data
    // that may well be zero ("back to the song start" is F2 00 00).
    if (status == 0xF1 || status == 0xF2 || status == 0xF3) return true;
    uint32_t low = message & 0xFFFF;
    // Channel messages stay below 0xF0 here even with data1 zero: note 0 gives 0x0090 and passes.
    if (low >= 0xF0 && low <= 0xFF) return low == 0xF4 || low == 0xF5 || low == 0xFD;
    return true;
}
