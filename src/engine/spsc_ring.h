#pragma once
// A hand-off between two threads without a lock: one thread pushes, one
// other thread pops, neither ever waits. A full ring refuses the item.

#include <atomic>
#include <cstdint>

template <typename T, uint32_t Size>
class CSpscRing {
    static_assert(Size > 0 && (Size & (Size - 1)) == 0, "the size is a power of two");

public:
    static constexpr uint32_t kSize = Size;

    // Producer side; false (the item dropped) when the ring is full.
    bool push(const T& item) {
        const uint32_t t = tail.load(std::memory_order_relaxed);
        if (t - head.load(std::memory_order_acquire) >= Size) return false;
        items[t & (Size - 1)] = item;
        tail.store(t + 1, std::memory_order_release);
        return true;
    }
    // Consumer side.
    bool pop(T* out) {
        const uint32_t h = head.load(std::memory_order_relaxed);
        if (h == tail.load(std::memory_order_acquire)) return false;
        *out = items[h & (Size - 1)];
        head.store(h + 1, std::memory_order_release);
        return true;
    }

    // Any thread: how many items wait, a moment ago.
    uint32_t waiting() const {
        return tail.load(std::memory_order_acquire) - head.load(std::memory_order_acquire);
    }

private:
    T items[Size] = {};
    std::atomic<uint32_t> head{0};
    std::atomic<uint32_t> tail{0};
};
