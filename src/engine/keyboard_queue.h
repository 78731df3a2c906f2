#pragma once
// The hand-off of the on-screen keyboard's notes from the GUI thread to the
// audio thread: a single-producer, single-consumer ring without a lock.

#include <atomic>
#include <cstdint>

class CKeyboardQueue {
public:
    static constexpr uint32_t kSize = 256;  // a power of two

    struct Item {
        double time;
        uint32_t message;
    };

    // GUI thread. False (the message dropped) when the ring is full.
    bool push(double time, uint32_t message) {
        const uint32_t t = tail.load(std::memory_order_relaxed);
        if (t - head.load(std::memory_order_acquire) >= kSize) return false;
        items[t & (kSize - 1)] = Item{time, message};
        tail.store(t + 1, std::memory_order_release);
        return true;
    }
    // Audio thread.
    bool pop(Item* out) {
        const uint32_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire)) return false;
        *out = items[h & (kSize - 1)];
        head.store(h + 1, std::memory_order_release);
        return true;
    }

private:
    Item items[kSize];
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
};
