#pragma once
// The last stage of every voice (audio thread): the filter's output times
// the side's ramped gain (optionally through tanh), the sound's level meter
// and the sum into the mix buffers, four samples at a time in SSE2.

#include <emmintrin.h>

#include <cstdint>

// Samples a voice works on at once between the filter and this stage.
constexpr int kVoiceChunk = 64;

// tanh of four floats with an absolute error below 2e-7 (NaN gives 0).
inline __m128 tanh4(__m128 x) {
    const __m128 signMask = _mm_set1_ps(-0.0f);
    const __m128 sign = _mm_and_ps(x, signMask);
    // |x| held to 0..10 (tanh(10) is 1 in float); NaN becomes 0.
    const __m128 a = _mm_min_ps(_mm_max_ps(_mm_andnot_ps(signMask, x), _mm_setzero_ps()), _mm_set1_ps(10.0f));
    // Near 0 a rational fit: x (135135 + 17325 x^2 + 378 x^4 + x^6) /
    // (135135 + 62370 x^2 + 3150 x^4 + 28 x^6).
    const __m128 x2 = _mm_mul_ps(a, a);
    const __m128 num = _mm_mul_ps(
        a, _mm_add_ps(_mm_set1_ps(135135.0f),
                      _mm_mul_ps(x2, _mm_add_ps(_mm_set1_ps(17325.0f), _mm_mul_ps(x2, _mm_add_ps(_mm_set1_ps(378.0f), x2))))));
    const __m128 den = _mm_add_ps(
        _mm_set1_ps(135135.0f),
        _mm_mul_ps(x2, _mm_add_ps(_mm_set1_ps(62370.0f),
                                  _mm_mul_ps(x2, _mm_add_ps(_mm_set1_ps(3150.0f), _mm_mul_ps(x2, _mm_set1_ps(28.0f)))))));
    const __m128 nearZero = _mm_div_ps(num, den);
    // Further out 1 - 2 / (e^(2a) + 1), with e^(2a) = 2^y: 2^floor(y) from the
    // exponent bits, 2^fraction from its series.
    const __m128 y = _mm_mul_ps(a, _mm_set1_ps(2.88539008f));
    const __m128i yi = _mm_cvttps_epi32(y);  // y >= 0: truncation is the floor
    const __m128 f = _mm_mul_ps(_mm_sub_ps(y, _mm_cvtepi32_ps(yi)), _mm_set1_ps(0.693147181f));
    __m128 p = _mm_add_ps(_mm_set1_ps(1.0f / 120), _mm_mul_ps(f, _mm_set1_ps(1.0f / 720)));
    p = _mm_add_ps(_mm_set1_ps(1.0f / 24), _mm_mul_ps(f, p));
    p = _mm_add_ps(_mm_set1_ps(1.0f / 6), _mm_mul_ps(f, p));
    p = _mm_add_ps(_mm_set1_ps(0.5f), _mm_mul_ps(f, p));
    p = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(f, p));
    p = _mm_add_ps(_mm_set1_ps(1.0f), _mm_mul_ps(f, p));
    const __m128 e = _mm_mul_ps(p, _mm_castsi128_ps(_mm_slli_epi32(_mm_add_epi32(yi, _mm_set1_epi32(127)), 23)));
    const __m128 far = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_div_ps(_mm_set1_ps(2.0f), _mm_add_ps(e, _mm_set1_ps(1.0f))));
    const __m128 useNear = _mm_cmplt_ps(a, _mm_set1_ps(0.625f));
    const __m128 r = _mm_or_ps(_mm_and_ps(useNear, nearZero), _mm_andnot_ps(useNear, far));
    return _mm_or_ps(r, sign);
}

inline float horizontalMax(__m128 v) {
    v = _mm_max_ps(v, _mm_movehl_ps(v, v));
    v = _mm_max_ss(v, _mm_shuffle_ps(v, v, 1));
    return _mm_cvtss_f32(v);
}

// The gain stage of one side four samples at a time, for a caller that
// makes its taps four at a time: out[j] += shape(x[j]) x (gain + slope x j)
// with j counted from the run's start, and the meter's lanes rise to the
// largest |value| added.
struct CGainRun {
    __m128 g0, s, j, m;
    CGainRun(float gain, float slope, float meter)
        : g0(_mm_set1_ps(gain)), s(_mm_set1_ps(slope)), j(_mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f)), m(_mm_set1_ps(meter)) {}
    template <bool Dist>
    void add4(__m128 x, float* out) {
        if (Dist) x = tanh4(x);
        const __m128 o = _mm_mul_ps(x, _mm_add_ps(g0, _mm_mul_ps(s, j)));
        m = _mm_max_ps(m, _mm_and_ps(o, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))));
        _mm_storeu_ps(out, _mm_add_ps(_mm_loadu_ps(out), o));
        j = _mm_add_ps(j, _mm_set1_ps(4.0f));
    }
    // Samples i..n-1 one by one (the last few of a run); returns the meter.
    template <bool Dist>
    float finish(const float* tap, int i, int n, float gain, float slope, float* out) {
        const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (; i < n; ++i) {
            __m128 x = _mm_set_ss(tap[i]);
            if (Dist) x = tanh4(x);
            const __m128 o = _mm_mul_ss(x, _mm_set_ss(gain + slope * static_cast<float>(i)));
            m = _mm_max_ss(m, _mm_and_ps(o, absMask));
            out[i] += _mm_cvtss_f32(o);
        }
        return horizontalMax(m);
    }
};

// out[j] += shape(tap[j]) x (gain + slope x j) for j < n, and the meter
// rises to the largest |value| added. Dist selects tanh as the shape.
template <bool Dist>
inline void addGained(const float* tap, int n, float gain, float slope, float* out, float& meter) {
    CGainRun run(gain, slope, meter);
    int i = 0;
    for (; i + 4 <= n; i += 4) run.add4<Dist>(_mm_loadu_ps(tap + i), out + i);
    meter = run.finish<Dist>(tap, i, n, gain, slope, out);
}

// The same for interleaved taps (left, right, left, right ...) into two
// outputs with their own gains and meters.
template <bool Dist>
inline void addGainedPairs(const float* taps, int n, float gainL, float slopeL, float gainR, float slopeR,
                           float* outL, float* outR, float& meterL, float& meterR) {
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    __m128 j = _mm_setr_ps(0.0f, 1.0f, 2.0f, 3.0f);
    const __m128 four = _mm_set1_ps(4.0f);
    const __m128 gL = _mm_set1_ps(gainL), sL = _mm_set1_ps(slopeL), gR = _mm_set1_ps(gainR), sR = _mm_set1_ps(slopeR);
    __m128 mL = _mm_set1_ps(meterL), mR = _mm_set1_ps(meterR);
    int i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m128 a = _mm_loadu_ps(taps + 2 * i), b = _mm_loadu_ps(taps + 2 * i + 4);
        __m128 xL = _mm_shuffle_ps(a, b, _MM_SHUFFLE(2, 0, 2, 0));
        __m128 xR = _mm_shuffle_ps(a, b, _MM_SHUFFLE(3, 1, 3, 1));
        if (Dist) xL = tanh4(xL), xR = tanh4(xR);
        const __m128 oL = _mm_mul_ps(xL, _mm_add_ps(gL, _mm_mul_ps(sL, j)));
        const __m128 oR = _mm_mul_ps(xR, _mm_add_ps(gR, _mm_mul_ps(sR, j)));
        mL = _mm_max_ps(mL, _mm_and_ps(oL, absMask));
        mR = _mm_max_ps(mR, _mm_and_ps(oR, absMask));
        _mm_storeu_ps(outL + i, _mm_add_ps(_mm_loadu_ps(outL + i), oL));
        _mm_storeu_ps(outR + i, _mm_add_ps(_mm_loadu_ps(outR + i), oR));
        j = _mm_add_ps(j, four);
    }
    for (; i < n; ++i) {
        __m128 x = _mm_setr_ps(taps[2 * i], taps[2 * i + 1], 0.0f, 0.0f);
        if (Dist) x = tanh4(x);
        const float fi = static_cast<float>(i);
        const __m128 o = _mm_mul_ps(x, _mm_setr_ps(gainL + slopeL * fi, gainR + slopeR * fi, 0.0f, 0.0f));
        const __m128 a = _mm_and_ps(o, absMask);
        mL = _mm_max_ss(mL, a);
        mR = _mm_max_ss(mR, _mm_shuffle_ps(a, a, 1));
        outL[i] += _mm_cvtss_f32(o);
        outR[i] += _mm_cvtss_f32(_mm_shuffle_ps(o, o, 1));
    }
    meterL = horizontalMax(mL);
    meterR = horizontalMax(mR);
}
