#pragma once
// The note events that the chord window's pads and computer keys play,
// handed from the GUI thread to the audio thread without a lock: a single
// producer, single consumer ring. A full ring drops the newest event (a
// person cannot press 255 pads within one block).

#include <atomic>
#include <cstdint>

class CPadQueue {
public:
    static constexpr uint32_t kSize = 256;  // a power of two; one slot stays free

    CPadQueue() : head(0), tail(0) {}
    CPadQueue(const CPadQueue&) = delete;
    CPadQueue& operator=(const CPadQueue&) = delete;

    // GUI thread. False when full.
    bool push(uint32_t message) {
        uint32_t t = tail.load(std::memory_order_relaxed);
        uint32_t next = (t + 1) & (kSize - 1);
        if (next == head.load(std::memory_order_acquire)) return false;
        ring[t] = message;
        tail.store(next, std::memory_order_release);
        return true;
    }
    // Audio thread. False when empty.
    bool pop(uint32_t* message) {
        uint32_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire)) return false;
        *message = ring[h];
        head.store((h + 1) & (kSize - 1), std::memory_order_release);
        return true;
    }
    bool empty() const { return head.load(std::memory_order_acquire) == tail.load(std::memory_order_acquire); }

private:
    std::atomic<uint32_t> head;
    std::atomic<uint32_t> tail;
    uint32_t ring[kSize];
};
