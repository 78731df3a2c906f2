#pragma once
// A meter value that only the audio side writes: blocks (and the workers
// that render parts of them) raise it, and the block pass lets it fall
// before each block. The GUI only reads it and asks for resets through
// flags the audio thread reads (CChannel::requestHoldClear). Raises are
// compare-and-swap because workers may raise one meter at once.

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
    // Audio thread, between blocks' work: the level falls by step, not below 0.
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
