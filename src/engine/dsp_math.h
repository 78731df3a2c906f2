#pragma once
// Small numeric helpers shared by the effects' inner loops.

#include <cmath>
#include <cstdint>

constexpr double kPi = 3.14159265358979323846;

// Feedback paths and filter states this small are dropped, so silence decays
// to exact zeros instead of creeping through slow denormals.
constexpr float kDenormalLimit = 1e-10f;

inline float flushTiny(float x) { return std::fabs(x) < kDenormalLimit ? 0.0f : x; }

// floor() without a library call (SSE2 has no rounding instruction); exact
// for every float, NaN passed through.
inline float fastFloor(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;  // already whole (or NaN)
    float t = static_cast<float>(static_cast<int32_t>(x));
    return t > x ? t - 1.0f : t;
}

inline double fastFloor(double x) {
    if (!(std::fabs(x) < 4503599627370496.0)) return x;
    double t = static_cast<double>(static_cast<int64_t>(x));
    return t > x ? t - 1.0 : t;
}

// Whole table entry of an LFO position that may be negative or large;
// period is a power of two.
inline int32_t wrapIndex(double pos, int32_t mask) {
    return static_cast<int32_t>(static_cast<int64_t>(fastFloor(pos)) & mask);
}

// Brings a phase in table entries back into [0, period) without changing
// which entry it reads (the period is a power of two, so this is exact).
inline double wrapPhase(double phase, double period) {
    if (phase >= period || phase < 0.0) phase -= period * std::floor(phase / period);
    return phase;
}
