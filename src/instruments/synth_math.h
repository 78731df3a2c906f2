#pragma once
// Arithmetic of the voice render without the C runtime: on the 32-bit build
// every conversion and function here stays in SSE2 (no x87 instruction, no
// library call), so the per-sample and per-step code can use them freely.

#include <emmintrin.h>

#include <cstdint>

// Truncation toward zero; out of range (and NaN) gives INT32_MIN, which is
// what the instruction returns, so callers need no range check to stay
// defined.
inline int32_t truncToInt(double x) { return _mm_cvttsd_si32(_mm_set_sd(x)); }
inline int32_t truncToInt(float x) { return _mm_cvtt_ss2si(_mm_set_ss(x)); }

// floor(x + 0.5), with x held to [lo, hi] first (NaN gives lo).
inline int32_t roundClamped(double x, int32_t lo, int32_t hi) {
    if (!(x >= lo)) return lo;
    if (x >= hi) return hi;
    const double y = x + 0.5;
    const int32_t t = truncToInt(y);
    return static_cast<double>(t) > y ? t - 1 : t;
}

// floor(x + 0.5) for a value well inside the int32 range.
inline int32_t roundToInt(double x) { return roundClamped(x, -2147483647, 2147483647); }

// min, max and clamp in SSE2 registers: a plain ?: on doubles may be turned
// into an x87 conditional move by the 32-bit compiler. maxD(NaN, b) is b,
// so a NaN clamps to lo.
inline double minD(double a, double b) { return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(a), _mm_set_sd(b))); }
inline double maxD(double a, double b) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(a), _mm_set_sd(b))); }
inline double clampD(double x, double lo, double hi) { return minD(maxD(x, lo), hi); }

// x minus its floor, for |x| < 2^31.
inline double fractionOf(double x) {
    int32_t t = truncToInt(x);
    t -= static_cast<double>(t) > x ? 1 : 0;
    return x - static_cast<double>(t);
}

// 2^y with a relative error below 1e-8 for |y| < 1000; beyond, the nearest
// bound (2^-1000 or 2^1000), NaN as 2^-1000.
inline double exp2Fast(double y) {
    y = clampD(y, -1000.0, 1000.0);
    int32_t e = truncToInt(y);
    e -= static_cast<double>(e) > y ? 1 : 0;  // floor
    // 2^(f) = sqrt(2) * e^(g ln 2) with g = f - 1/2 in [-1/2, 1/2).
    const double g = (y - e - 0.5) * 0.6931471805599453;
    const double s =
        1.0 + g * (1.0 + g * (1.0 / 2 + g * (1.0 / 6 + g * (1.0 / 24 + g * (1.0 / 120 + g * (1.0 / 720 + g * (1.0 / 5040)))))));
    // The power of two in two halves: each stays a normal double.
    const int32_t e1 = e / 2, e2 = e - e1;
    const double p1 = _mm_cvtsd_f64(_mm_castsi128_pd(_mm_slli_epi64(_mm_cvtsi32_si128(e1 + 1023), 52)));
    const double p2 = _mm_cvtsd_f64(_mm_castsi128_pd(_mm_slli_epi64(_mm_cvtsi32_si128(e2 + 1023), 52)));
    return s * 1.4142135623730951 * p1 * p2;
}

// exp2Fast on both lanes at once, each lane to the same bits as exp2Fast.
inline __m128d exp2FastPair(__m128d y) {
    y = _mm_min_pd(_mm_max_pd(y, _mm_set1_pd(-1000.0)), _mm_set1_pd(1000.0));
    __m128i e = _mm_cvttpd_epi32(y);
    // floor: one less where the truncation is above y (the compare's
    // 64-bit lanes of all ones, as two 32-bit -1s in lanes 0 and 1).
    const __m128i above = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(e), y)), _MM_SHUFFLE(2, 0, 2, 0));
    e = _mm_add_epi32(e, above);
    const __m128d g = _mm_mul_pd(_mm_sub_pd(_mm_sub_pd(y, _mm_cvtepi32_pd(e)), _mm_set1_pd(0.5)),
                                 _mm_set1_pd(0.6931471805599453));
    __m128d s = _mm_add_pd(_mm_set1_pd(1.0 / 720), _mm_mul_pd(g, _mm_set1_pd(1.0 / 5040)));
    s = _mm_add_pd(_mm_set1_pd(1.0 / 120), _mm_mul_pd(g, s));
    s = _mm_add_pd(_mm_set1_pd(1.0 / 24), _mm_mul_pd(g, s));
    s = _mm_add_pd(_mm_set1_pd(1.0 / 6), _mm_mul_pd(g, s));
    s = _mm_add_pd(_mm_set1_pd(1.0 / 2), _mm_mul_pd(g, s));
    s = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(g, s));
    s = _mm_add_pd(_mm_set1_pd(1.0), _mm_mul_pd(g, s));
    // e / 2 rounded toward zero, and the rest.
    const __m128i e1 = _mm_srai_epi32(_mm_add_epi32(e, _mm_srli_epi32(e, 31)), 1);
    const __m128i e2 = _mm_sub_epi32(e, e1);
    const __m128i bias = _mm_set1_epi32(1023), zero = _mm_setzero_si128();
    const __m128d p1 = _mm_castsi128_pd(_mm_slli_epi64(_mm_unpacklo_epi32(_mm_add_epi32(e1, bias), zero), 52));
    const __m128d p2 = _mm_castsi128_pd(_mm_slli_epi64(_mm_unpacklo_epi32(_mm_add_epi32(e2, bias), zero), 52));
    return _mm_mul_pd(_mm_mul_pd(_mm_mul_pd(s, _mm_set1_pd(1.4142135623730951)), p1), p2);
}

// tanh with an absolute error below 1e-8 (NaN gives 0).
inline float tanhFast(float xf) {
    const __m128d signMask = _mm_set_sd(-0.0);
    const __m128d xv = _mm_set_sd(static_cast<double>(xf));
    const double a = clampD(_mm_cvtsd_f64(_mm_andnot_pd(signMask, xv)), 0.0, 20.0);
    double r;
    if (a < 0.625) {
        const double x2 = a * a;
        r = a * (135135.0 + x2 * (17325.0 + x2 * (378.0 + x2))) /
            (135135.0 + x2 * (62370.0 + x2 * (3150.0 + 28.0 * x2)));
    } else {
        r = 1.0 - 2.0 / (exp2Fast(a * 2.8853900817779268) + 1.0);  // e^(2a)
    }
    // The sign of x back on the magnitude.
    return static_cast<float>(_mm_cvtsd_f64(_mm_or_pd(_mm_set_sd(r), _mm_and_pd(signMask, xv))));
}

// Sets flush-to-zero for the current thread while it lives and puts the old
// mode back: filter tails then end in zeros instead of slow denormal
// arithmetic. (Denormals-are-zero is left alone: the first SSE2 processors
// fault on it.)
class CDenormalGuard {
public:
    CDenormalGuard() : saved(_mm_getcsr()) { _mm_setcsr(saved | 0x8000); }
    ~CDenormalGuard() { _mm_setcsr(saved); }
    CDenormalGuard(const CDenormalGuard&) = delete;
    CDenormalGuard& operator=(const CDenormalGuard&) = delete;

private:
    unsigned saved;
};
