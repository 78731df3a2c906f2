#pragma once
// The state-variable filter that every voice runs per side (audio thread):
//   low += F band;  high = in - low - d band;  band += F high
// with F the ramped cutoff and d = 1 - Q. Written here as the same update
// solved for the new states from the old ones, so that one sample's chain
// of dependent operations is about half as long (the results differ from
// the three lines above only in rounding).

#include <emmintrin.h>

struct CSvfState {
    float low, band, high;
};

// Coefficients of one sample: F, F + d and 1 - F (F + d).
struct CSvfCoefficients {
    float f, fd, a;
    CSvfCoefficients(float cutoff, float damp) : f(cutoff), fd(cutoff + damp), a(1.0f - cutoff * (cutoff + damp)) {}
};

// One sample through the filter; returns the tap (0 low, 1 band, 2 high).
template <int Tap>
inline float svfStep(CSvfState& s, float in, const CSvfCoefficients& c) {
    const float low = s.low + c.f * s.band;
    const float band = c.a * s.band + c.f * (in - s.low);
    const float high = in - s.low - c.fd * s.band;
    s.low = low;
    s.band = band;
    s.high = high;
    return Tap == 1 ? band : (Tap == 2 ? high : low);
}

inline float absf(float x) { return x < 0.0f ? -x : x; }
inline float maxf(float a, float b) { return a > b ? a : b; }

// Four samples of the same filter at once, for coefficients held through
// them: the states after samples 1-4 as weighted sums of the state before
// them and of their four inputs (lanes: samples 1-4). The chain of
// dependent operations then runs once per four samples, not per sample;
// the results differ from four single steps only in rounding.
struct CSvfBlock4 {
    float al[4], ab[4], bl[4], bb[4];  // low and band after sample k from low and band before
    float gx[4][4], dx[4][4];          // the weight of input j in low and band after sample k
    float fd;

    void set(const CSvfCoefficients& c) {
        fd = c.fd;
        // Weights made in double from the single step's coefficients, so
        // that only the sums below round.
        const double f = c.f, a = c.a;
        double Al = 1, Ab = 0, Bl = 0, Bb = 1, G[4] = {}, D[4] = {};
        for (int k = 0; k < 4; ++k) {
            // low' = low + f band;  band' = a band + f (in - low)
            const double nAl = Al + f * Bl, nAb = Ab + f * Bb, nBl = a * Bl - f * Al, nBb = a * Bb - f * Ab;
            Al = nAl, Ab = nAb, Bl = nBl, Bb = nBb;
            for (int j = 0; j < k; ++j) {
                const double g = G[j] + f * D[j], d = a * D[j] - f * G[j];
                G[j] = g, D[j] = d;
            }
            G[k] = 0.0, D[k] = f;
            al[k] = static_cast<float>(Al), ab[k] = static_cast<float>(Ab);
            bl[k] = static_cast<float>(Bl), bb[k] = static_cast<float>(Bb);
            for (int j = 0; j < 4; ++j) {
                gx[j][k] = static_cast<float>(G[j]);
                dx[j][k] = static_cast<float>(D[j]);
            }
        }
    }
};

// Four samples through the filter with CSvfBlock4's weights: l and b get
// the low and band outputs of the four, low and band (the state, in every
// lane) move on.
inline void svfStep4(__m128& low, __m128& band, __m128 x, const CSvfBlock4& w, __m128& l, __m128& b) {
    const __m128 x0 = _mm_shuffle_ps(x, x, 0x00), x1 = _mm_shuffle_ps(x, x, 0x55);
    const __m128 x2 = _mm_shuffle_ps(x, x, 0xAA), x3 = _mm_shuffle_ps(x, x, 0xFF);
    // The inputs' part, off the chain from one group to the next.
    const __m128 inL = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.gx[0]), x0), _mm_mul_ps(_mm_loadu_ps(w.gx[1]), x1)),
                                  _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.gx[2]), x2), _mm_mul_ps(_mm_loadu_ps(w.gx[3]), x3)));
    const __m128 inB = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.dx[0]), x0), _mm_mul_ps(_mm_loadu_ps(w.dx[1]), x1)),
                                  _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.dx[2]), x2), _mm_mul_ps(_mm_loadu_ps(w.dx[3]), x3)));
    l = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.al), low), _mm_mul_ps(_mm_loadu_ps(w.ab), band)), inL);
    b = _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_loadu_ps(w.bl), low), _mm_mul_ps(_mm_loadu_ps(w.bb), band)), inB);
    low = _mm_shuffle_ps(l, l, 0xFF);
    band = _mm_shuffle_ps(b, b, 0xFF);
}

// The high outputs of the four samples svfStep4 just ran: in - low - fd
// band from the state before each (low0 and band0: the state before the
// first, in every lane).
inline __m128 svfHighs4(__m128 x, __m128 low0, __m128 band0, __m128 l, __m128 b, float fd) {
    const __m128 pl = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(l), 4)), low0);
    const __m128 pb = _mm_move_ss(_mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(b), 4)), band0);
    return _mm_sub_ps(_mm_sub_ps(x, pl), _mm_mul_ps(_mm_set1_ps(fd), pb));
}

// One side's filter four samples at a time; step returns the taps. The state's
// high (read only as a tap) is made once, from the last four.
template <int Tap>
struct CSvfRun4 {
    __m128 low, band, x, l, b, low0, band0;
    bool ran = false;
    explicit CSvfRun4(const CSvfState& s) : low(_mm_set1_ps(s.low)), band(_mm_set1_ps(s.band)) {}
    __m128 step(__m128 in, const CSvfBlock4& w) {
        low0 = low, band0 = band, x = in, ran = true;
        svfStep4(low, band, in, w, l, b);
        return Tap == 1 ? b : (Tap == 2 ? svfHighs4(x, low0, band0, l, b, w.fd) : l);
    }
    void end(CSvfState& s, const CSvfBlock4& w) const {
        if (!ran) return;
        s.low = _mm_cvtss_f32(low), s.band = _mm_cvtss_f32(band);
        const __m128 h = svfHighs4(x, low0, band0, l, b, w.fd);
        s.high = _mm_cvtss_f32(_mm_shuffle_ps(h, h, 0xFF));
    }
};
