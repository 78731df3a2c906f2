#include "arp_random.h"

#include <atomic>

namespace {
std::atomic<uint32_t> state{1};
}  // namespace

float arpRandomUnit(void*) {
    // The runtime's linear congruential step, lock-free: arpeggiators on
    // worker threads may draw at the same time.
    uint32_t s = state.load(std::memory_order_relaxed);
    uint32_t n;
    do {
        n = s * 214013u + 2531011u;
    } while (!state.compare_exchange_weak(s, n, std::memory_order_relaxed));
    return static_cast<float>((n >> 16) & 32767u) * (1.0f / 32767.0f);
}

void arpRandomSeed(uint32_t seed) { state.store(seed, std::memory_order_relaxed); }

CArpRandom arpDefaultRandom() { return CArpRandom{&arpRandomUnit, nullptr}; }
