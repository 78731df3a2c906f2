#pragma once
// Drum pads played from the GUI (the track window's pads) reach the audio
// thread through a single-producer, single-consumer ring: the voice starts
// at the next block, never while a block runs.

#include <atomic>
#include <cstdint>

class CSound;

class CPreviewQueue {
public:
    static constexpr uint32_t kSize = 64;  // a power of two; one slot stays free

    // GUI thread; false when full (the hit is dropped).
    bool push(CSound* pad, float gain) {
        const uint32_t t = tail.load(std::memory_order_relaxed);
        const uint32_t next = (t + 1) & (kSize - 1);
        if (next == head.load(std::memory_order_acquire)) return false;
        items[t] = Item{pad, gain};
        tail.store(next, std::memory_order_release);
        return true;
    }
    // Audio thread.
    bool pop(CSound** pad, float* gain) {
        const uint32_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire)) return false;
        *pad = items[h].pad;
        *gain = items[h].gain;
        head.store((h + 1) & (kSize - 1), std::memory_order_release);
        return true;
    }

private:
    struct Item {
        CSound* pad;
        float gain;
    };
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
    Item items[kSize] = {};
};
