#pragma once
// Small numeric helpers shared by the effects' inner loops.

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <emmintrin.h>
#include <limits>
#include <new>

constexpr double kPi = 3.14159265358979323846;

// Feedback paths and filter states this small are dropped, so silence decays
// to exact zeros instead of creeping through slow denormals.
constexpr float kDenormalLimit = 1e-10f;

inline float flushTiny(float x) { return std::fabs(x) < kDenormalLimit ? 0.0f : x; }

// The helpers below keep doubles in SSE2 registers. On the 32-bit build a
// plain conversion to a 64-bit integer, and at times even std::fabs, turns
// into x87 code that reloads the FPU control word: far too slow per sample.
// scripts/x87-scan checks the per-sample files for it.

// Truncation to int32 (cvttsd2si); out-of-range values and NaN give
// INT32_MIN instead of undefined behaviour.
inline int32_t truncToInt32(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }

// x, or 0 for NaN and infinities; a mask rather than a select, which the
// 32-bit compiler would do on the x87 stack.
inline double finiteOrZero(double x) {
    const __m128d v = _mm_set_sd(x);
    return _mm_cvtsd_f64(_mm_and_pd(v, _mm_cmpeq_sd(_mm_sub_sd(v, v), _mm_setzero_pd())));
}

// The largest magnitudes of two blocks of n samples, raised into *pl and
// *pr (which start at 0 or more); NaN samples are passed over, as a plain
// "greater than" does.
inline void blockPeaks(const float* l, const float* r, int n, float* pl, float* pr) {
    const __m128 mask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 ml = _mm_set1_ps(*pl), mr = _mm_set1_ps(*pr);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        // max(a, b) gives b when a is NaN: the sample goes first.
        ml = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(l + i), mask), ml);
        mr = _mm_max_ps(_mm_and_ps(_mm_loadu_ps(r + i), mask), mr);
    }
    for (; i < n; ++i) {
        ml = _mm_max_ss(_mm_and_ps(_mm_load_ss(l + i), mask), ml);
        mr = _mm_max_ss(_mm_and_ps(_mm_load_ss(r + i), mask), mr);
    }
    alignas(16) float a[4], b[4];
    _mm_store_ps(a, ml);
    _mm_store_ps(b, mr);
    for (int k = 0; k < 4; ++k) {
        if (a[k] > *pl) *pl = a[k];
        if (b[k] > *pr) *pr = b[k];
    }
}

inline double absDouble(double x) { return _mm_cvtsd_f64(_mm_andnot_pd(_mm_set_sd(-0.0), _mm_set_sd(x))); }

// floor() without a library call (SSE2 has no rounding instruction); exact
// for every float, NaN passed through.
inline float fastFloor(float x) {
    if (!(std::fabs(x) < 8388608.0f)) return x;  // already whole (or NaN)
    float t = static_cast<float>(static_cast<int32_t>(x));
    return t > x ? t - 1.0f : t;
}

// The same for doubles: adding 2^52 to |x| rounds it to a whole number in
// the current rounding mode; whichever way that went, stepping down once
// where it overshot gives the floor.
inline double fastFloor(double x) {
    constexpr double kTwo52 = 4503599627370496.0;
    const double a = absDouble(x);
    if (!(a < kTwo52)) return x;  // already whole (or NaN, infinite)
    const __m128d whole = _mm_set_sd((a + kTwo52) - kTwo52);
    const __m128d sign = _mm_and_pd(_mm_set_sd(x), _mm_set_sd(-0.0));
    const double t = _mm_cvtsd_f64(_mm_or_pd(whole, sign));
    return t > x ? t - 1.0 : t;
}

// Whole table entry of an LFO position that may be negative or large;
// period (mask + 1) is a power of two. NaN and infinities read entry 0.
inline int32_t wrapIndex(double pos, int32_t mask) {
    double f = fastFloor(pos);
    if (!(absDouble(f) < 2147483648.0)) {
        // Whole periods dropped first: exact, the period being a power of two.
        const double period = double(mask) + 1.0;
        f -= period * fastFloor(f / period);
    }
    return truncToInt32(f) & mask;
}

// Brings a phase in table entries back into [0, period) without changing
// which entry it reads (the period is a power of two, so this is exact).
inline double wrapPhase(double phase, double period) {
    if (phase >= period || phase < 0.0) phase -= period * fastFloor(phase / period);
    return phase;
}

// log2 and 2^x in double precision without the runtime library (whose
// versions cost tens of nanoseconds a call on some platforms). Relative
// error about 1e-13; the exponent bits are taken apart in SSE2 registers.
// The polynomials are evaluated in pairs (Estrin) to keep the chains short.
inline double fastLog2(double x) {
    double adjust = 0.0;
    if (!(x >= 2.2250738585072014e-308)) {  // zero, subnormal, negative or NaN
        if (!(x > 0.0)) return x == 0.0 ? -std::numeric_limits<double>::infinity()
                                        : std::numeric_limits<double>::quiet_NaN();
        x *= 18446744073709551616.0;  // 2^64: subnormals become normal
        adjust = 64.0;
    } else if (!(x <= 1.7976931348623157e308)) {
        return x;  // infinity
    }
    const __m128i bits = _mm_castpd_si128(_mm_set_sd(x));
    int e = _mm_cvtsi128_si32(_mm_srli_epi64(bits, 52)) - 1023;  // the sign bit is clear
    const __m128i mantissaMask = _mm_set_epi32(0, 0, 0x000FFFFF, -1);
    const __m128i oneExponent = _mm_set_epi32(0, 0, 0x3FF00000, 0);
    double m = _mm_cvtsd_f64(_mm_castsi128_pd(_mm_or_si128(_mm_and_si128(bits, mantissaMask), oneExponent)));  // [1, 2)
    if (m > 1.4142135623730951) {  // into [sqrt(1/2), sqrt(2))
        m *= 0.5;
        ++e;
    }
    // ln m = 2 atanh(s) with s = (m - 1) / (m + 1), |s| < 0.172.
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s, s4 = s2 * s2, s8 = s4 * s4;
    const double lo = (1.0 + s2 * (1.0 / 3)) + s4 * (1.0 / 5 + s2 * (1.0 / 7));
    const double hi = (1.0 / 9 + s2 * (1.0 / 11)) + s4 * (1.0 / 13 + s2 * (1.0 / 15));
    return (e - adjust) + 2.0 * s * (lo + s8 * hi) * 1.4426950408889634;
}

// Results below 2^-1022 are flushed to zero (no denormals), at 2^1023 and
// above they count as infinite.
inline double fastExp2(double y) {
    if (!(y > -1022.0 && y < 1023.0)) {
        if (y != y) return y;
        return y > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    }
    const double n = fastFloor(y + 0.5);
    const double f = (y - n) * 0.6931471805599453;  // |f| <= ln 2 / 2
    // e^f by its Taylor series to the 12th power (error below 1e-15).
    const double f2 = f * f, f4 = f2 * f2, f8 = f4 * f4;
    const double q0 = (1.0 + f) + f2 * (1.0 / 2 + f * (1.0 / 6));
    const double q1 = (1.0 / 24 + f * (1.0 / 120)) + f2 * (1.0 / 720 + f * (1.0 / 5040));
    const double q2 = (1.0 / 40320 + f * (1.0 / 362880)) + f2 * (1.0 / 3628800 + f * (1.0 / 39916800));
    const double p = q0 + f4 * q1 + f8 * (q2 + f4 * (1.0 / 479001600));
    // 2^n built in its exponent field; n + 1023 lies in 1..2046.
    const __m128i e = _mm_slli_epi64(_mm_cvtsi32_si128(truncToInt32(n) + 1023), 52);
    return p * _mm_cvtsd_f64(_mm_castsi128_pd(e));
}

// The same two functions for two values at once, giving exactly the scalar
// results; lanes outside the common range take the scalar path.
inline __m128d fastLog2x2(__m128d x) {
    const __m128d lowest = _mm_set1_pd(2.2250738585072014e-308), highest = _mm_set1_pd(1.7976931348623157e308);
    if (_mm_movemask_pd(_mm_and_pd(_mm_cmpge_pd(x, lowest), _mm_cmple_pd(x, highest))) != 3) {
        alignas(16) double v[2];
        _mm_store_pd(v, x);
        return _mm_set_pd(fastLog2(v[1]), fastLog2(v[0]));
    }
    const __m128i bits = _mm_castpd_si128(x);
    // Exponents from the high words into two int32 lanes.
    const __m128i exponents = _mm_shuffle_epi32(_mm_srli_epi64(bits, 52), _MM_SHUFFLE(3, 1, 2, 0));
    __m128d e = _mm_sub_pd(_mm_cvtepi32_pd(exponents), _mm_set1_pd(1023.0));
    const __m128i mantissaMask = _mm_set_epi32(0x000FFFFF, -1, 0x000FFFFF, -1);
    const __m128i oneExponent = _mm_set_epi32(0x3FF00000, 0, 0x3FF00000, 0);
    __m128d m = _mm_castsi128_pd(_mm_or_si128(_mm_and_si128(bits, mantissaMask), oneExponent));
    const __m128d high = _mm_cmpgt_pd(m, _mm_set1_pd(1.4142135623730951));
    m = _mm_or_pd(_mm_and_pd(high, _mm_mul_pd(m, _mm_set1_pd(0.5))), _mm_andnot_pd(high, m));
    e = _mm_add_pd(e, _mm_and_pd(high, _mm_set1_pd(1.0)));
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d s = _mm_div_pd(_mm_sub_pd(m, one), _mm_add_pd(m, one));
    const __m128d s2 = _mm_mul_pd(s, s), s4 = _mm_mul_pd(s2, s2), s8 = _mm_mul_pd(s4, s4);
    auto c = [](double v) { return _mm_set1_pd(v); };
    const __m128d lo = _mm_add_pd(_mm_add_pd(one, _mm_mul_pd(s2, c(1.0 / 3))),
                                  _mm_mul_pd(s4, _mm_add_pd(c(1.0 / 5), _mm_mul_pd(s2, c(1.0 / 7)))));
    const __m128d hi = _mm_add_pd(_mm_add_pd(c(1.0 / 9), _mm_mul_pd(s2, c(1.0 / 11))),
                                  _mm_mul_pd(s4, _mm_add_pd(c(1.0 / 13), _mm_mul_pd(s2, c(1.0 / 15)))));
    const __m128d series = _mm_add_pd(lo, _mm_mul_pd(s8, hi));
    return _mm_add_pd(e, _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(c(2.0), s), series), c(1.4426950408889634)));
}

inline __m128d fastExp2x2(__m128d y) {
    if (_mm_movemask_pd(_mm_and_pd(_mm_cmpgt_pd(y, _mm_set1_pd(-1022.0)), _mm_cmplt_pd(y, _mm_set1_pd(1023.0)))) != 3) {
        alignas(16) double v[2];
        _mm_store_pd(v, y);
        return _mm_set_pd(fastExp2(v[1]), fastExp2(v[0]));
    }
    auto c = [](double v) { return _mm_set1_pd(v); };
    // floor(y + 0.5) through int32: exact in this range.
    const __m128d half = _mm_add_pd(y, c(0.5));
    __m128i whole = _mm_cvttpd_epi32(half);
    const __m128d truncated = _mm_cvtepi32_pd(whole);
    const __m128d over = _mm_cmpgt_pd(truncated, half);  // negative with a fraction: one lower
    whole = _mm_add_epi32(whole, _mm_shuffle_epi32(_mm_castpd_si128(over), _MM_SHUFFLE(3, 1, 2, 0)));
    const __m128d n = _mm_cvtepi32_pd(whole);
    const __m128d f = _mm_mul_pd(_mm_sub_pd(y, n), c(0.6931471805599453));
    const __m128d f2 = _mm_mul_pd(f, f), f4 = _mm_mul_pd(f2, f2), f8 = _mm_mul_pd(f4, f4);
    const __m128d q0 = _mm_add_pd(_mm_add_pd(c(1.0), f), _mm_mul_pd(f2, _mm_add_pd(c(1.0 / 2), _mm_mul_pd(f, c(1.0 / 6)))));
    const __m128d q1 = _mm_add_pd(_mm_add_pd(c(1.0 / 24), _mm_mul_pd(f, c(1.0 / 120))),
                                  _mm_mul_pd(f2, _mm_add_pd(c(1.0 / 720), _mm_mul_pd(f, c(1.0 / 5040)))));
    const __m128d q2 = _mm_add_pd(_mm_add_pd(c(1.0 / 40320), _mm_mul_pd(f, c(1.0 / 362880))),
                                  _mm_mul_pd(f2, _mm_add_pd(c(1.0 / 3628800), _mm_mul_pd(f, c(1.0 / 39916800)))));
    const __m128d p = _mm_add_pd(_mm_add_pd(q0, _mm_mul_pd(f4, q1)),
                                 _mm_mul_pd(f8, _mm_add_pd(q2, _mm_mul_pd(f4, c(1.0 / 479001600)))));
    // 2^n in the exponent fields: n + 1023 widened to 64-bit lanes.
    const __m128i biased = _mm_add_epi32(whole, _mm_set1_epi32(1023));
    const __m128i scale = _mm_slli_epi64(_mm_unpacklo_epi32(biased, _mm_setzero_si128()), 52);
    return _mm_mul_pd(p, _mm_castsi128_pd(scale));
}

// A zeroed left/right pair of n floats, both or neither: false leaves the
// two pointers untouched when memory runs out. Freed with freeStereo.
// calloc, not new[](): a long line (a delay's 480,000 frames) comes zeroed
// from the system and only the pages the effect really uses are ever
// touched, where zero-filling it cost tens of milliseconds per effect
// when a project loads.
inline bool allocStereo(float*& left, float*& right, int n) {
    float* l = n > 0 ? static_cast<float*>(std::calloc(static_cast<size_t>(n), sizeof(float))) : nullptr;
    float* r = n > 0 ? static_cast<float*>(std::calloc(static_cast<size_t>(n), sizeof(float))) : nullptr;
    if (!l || !r) {
        std::free(l);
        std::free(r);
        return false;
    }
    // The zeroed lines are complete before the audio thread can see them.
    std::atomic_thread_fence(std::memory_order_release);
    left = l;
    right = r;
    return true;
}

// Frees a pair made by allocStereo and clears both pointers.
inline void freeStereo(float*& left, float*& right) {
    std::free(left);
    std::free(right);
    left = right = nullptr;
}
