#pragma once
// A meter value: blocks (and the workers that render parts of them) raise
// it, and the block pass lets it fall before each block; while no block
// runs the GUI's idle lets it fall instead. Otherwise the GUI only reads
// it and asks for resets through flags the audio thread reads
// (CChannel::requestHoldClear). Raises and falls are compare-and-swap, so
// neither loses the other's change.

#include <atomic>

// How fast meters fall, in full scale a second.
constexpr float kMeterFallPerSecond = 1.25f;

class CMeterLevel {
public:
    CMeterLevel() : value(0.0f) {}
    CMeterLevel(const CMeterLevel&) = delete;
    CMeterLevel& operator=(const CMeterLevel&) = delete;

    operator float() const { return value.load(std::memory_order_relaxed); }

    // Audio thread: the level becomes at least v.
    void raise(float v) {
        float old = value.load(std::memory_order_relaxed);
        while (v > old && !value.compare_exchange_weak(old, v, std::memory_order_relaxed)) {
        }
    }
    // The level falls by step, not below 0.
    void decay(float step) {
        float old = value.load(std::memory_order_relaxed);
        while (old > 0.0f && !value.compare_exchange_weak(old, old > step ? old - step : 0.0f,
                                                          std::memory_order_relaxed)) {
        }
    }
    // Audio side: starts over from v (a reset; tests set levels directly).
    void set(float v) { value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};
