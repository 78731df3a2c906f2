#pragma once
// A meter value that the audio thread raises and the GUI thread lets fall.
// Both sides change it only by compare-and-swap, so a peak raised while
// the meter falls is never lost and neither side writes over the other.

#include <atomic>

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
    // GUI thread: the level falls by step, not below 0.
    void decay(float step) {
        float old = value.load(std::memory_order_relaxed);
        while (old > 0.0f && !value.compare_exchange_weak(old, old > step ? old - step : 0.0f,
                                                          std::memory_order_relaxed)) {
        }
    }
    // Either side: starts over from v (a reset; a raise at the same moment may be lost).
    void set(float v) { value.store(v, std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};
