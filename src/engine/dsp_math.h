#pragma once
// Small numeric helpers shared by the effects' inner loops.

#include <cmath>
#include <cstdint>
#include <new>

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

// log2 and 2^x in double precision without the runtime library (whose
// versions cost tens of nanoseconds a call on some platforms). Relative
// error about 1e-13 over the normal range; other inputs go to the library.
// The polynomials are evaluated in pairs (Estrin) to keep the chains short.
inline double fastLog2(double x) {
    if (!(x >= 2.2250738585072014e-308 && x <= 1.7976931348623157e308)) return std::log2(x);
    uint64_t bits;
    __builtin_memcpy(&bits, &x, sizeof bits);
    int e = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    bits = (bits & 0x000FFFFFFFFFFFFFull) | 0x3FF0000000000000ull;  // mantissa in [1, 2)
    double m;
    __builtin_memcpy(&m, &bits, sizeof m);
    if (m > 1.4142135623730951) {  // into [sqrt(1/2), sqrt(2))
        m *= 0.5;
        ++e;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    const double lo = (1.0 + s2 * (1.0 / 3)) + s4 * (1.0 / 5 + s2 * (1.0 / 7));
    const double hi = (1.0 / 9 + s2 * (1.0 / 11)) + s4 * (1.0 / 13 + s2 * (1.0 / 15));
    return e + 2.0 * s * (lo + s8 * hi) * 1.4426950408889634;
}

inline double fastExp2(double y) {
    if (!(y > -1020.0 && y < 1020.0)) return std::exp2(y);
    const double n = fastFloor(y + 0.5);
    const double f = (y - n) * 0.6931471805599453;  // |f| <= ln 2 / 2
    // e^f by its Taylor series to the 12th power (error below 1e-15).
    const double f2 = f * f, f4 = f2 * f2, f8 = f4 * f4;
    const double q0 = (1.0 + f) + f2 * (1.0 / 2 + f * (1.0 / 6));
    const double q1 = (1.0 / 24 + f * (1.0 / 120)) + f2 * (1.0 / 720 + f * (1.0 / 5040));
    const double q2 = (1.0 / 40320 + f * (1.0 / 362880)) + f2 * (1.0 / 3628800 + f * (1.0 / 39916800));
    const double p = q0 + f4 * q1 + f8 * (q2 + f4 * (1.0 / 479001600));
    const uint64_t bits = static_cast<uint64_t>(static_cast<int64_t>(n) + 1023) << 52;
    double scale;
    __builtin_memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// A zeroed left/right pair of n floats, both or neither: false leaves the
// two pointers untouched when memory runs out.
inline bool allocStereo(float*& left, float*& right, int n) {
    float* l = new (std::nothrow) float[n]();
    float* r = new (std::nothrow) float[n]();
    if (!l || !r) {
        delete[] l;
        delete[] r;
        return false;
    }
    left = l;
    right = r;
    return true;
}
