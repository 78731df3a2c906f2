#pragma once
// The per-sample loops of the synth voice (audio thread), for one voice or
// for two voices of one sound side by side: per side a sine carrier
// phase-modulated by a sine modulator, both with feedback and ring shaping,
// the sides mixed by the width, then the state-variable filter. One voice
// has its left and right in lanes 0 and 1 of the SSE2 registers; a pair puts
// the second voice in lanes 2 and 3, every lane doing exactly what it does
// alone (the same operations on the same values give the same bits), so
// that the two voices' chains of dependent operations overlap.
// Included by synth_voice_render.cpp only.

#include <emmintrin.h>
#include <xmmintrin.h>

#include <cstdint>

#include "synth_tables.h"
#include "synth_voice.h"
#include "voice_filter.h"

namespace synthloops {

// H(x, r) = x (x r + r - 1) on every lane: r = 0 gives -x, r = 1 gives x^2.
inline __m128 ringShape(__m128 x, __m128 r, __m128 rMinus1) {
    return _mm_mul_ps(x, _mm_add_ps(_mm_mul_ps(x, r), rMinus1));
}

// A lane of masked indices (0..65535): unsigned, so that a 64-bit build
// adds it to the table's address without a sign extension.
inline uint32_t laneIndex(__m128i i) { return static_cast<uint32_t>(_mm_cvtsi128_si32(i)); }

// The sine table at trunc(x x 65535) & 0xFFFF for both lanes of x.
inline __m128 sinePair(const float* table, __m128d x) {
    const __m128i i = _mm_and_si128(_mm_cvttpd_epi32(_mm_mul_pd(x, _mm_set1_pd(65535.0))), _mm_set1_epi32(kSynthTableMask));
    const uint32_t l = laneIndex(i), r = laneIndex(_mm_shuffle_epi32(i, 1));
    return _mm_unpacklo_ps(_mm_load_ss(table + l), _mm_load_ss(table + r));
}

// The same for two pairs: lanes 0-1 from a, 2-3 from b.
inline __m128 sineQuad(const float* table, __m128d a, __m128d b) {
    const __m128d scale = _mm_set1_pd(65535.0);
    const __m128i i = _mm_and_si128(
        _mm_unpacklo_epi64(_mm_cvttpd_epi32(_mm_mul_pd(a, scale)), _mm_cvttpd_epi32(_mm_mul_pd(b, scale))),
        _mm_set1_epi32(kSynthTableMask));
    const uint32_t i0 = laneIndex(i), i1 = laneIndex(_mm_shuffle_epi32(i, 1));
    const uint32_t i2 = laneIndex(_mm_shuffle_epi32(i, 2)), i3 = laneIndex(_mm_shuffle_epi32(i, 3));
    return _mm_movelh_ps(_mm_unpacklo_ps(_mm_load_ss(table + i0), _mm_load_ss(table + i1)),
                         _mm_unpacklo_ps(_mm_load_ss(table + i2), _mm_load_ss(table + i3)));
}

// Asks for the table lines of both lanes of x (indices as sinePair's): a
// carrier with feedback waits for each sample's line before the next, and
// the table is larger than the first-level cache.
inline void prefetchSines(const float* table, __m128d x) {
    const __m128i i = _mm_and_si128(_mm_cvttpd_epi32(_mm_mul_pd(x, _mm_set1_pd(65535.0))), _mm_set1_epi32(kSynthTableMask));
    _mm_prefetch(reinterpret_cast<const char*>(table + laneIndex(i)), _MM_HINT_T0);
    _mm_prefetch(reinterpret_cast<const char*>(table + laneIndex(_mm_shuffle_epi32(i, 1))), _MM_HINT_T0);
}

// What one step's sample loop needs, all by value.
struct CSynthStep {
    __m128d carrierPhase, modPhase, carrierInc, modInc;
    __m128 carrierPrev, modPrev;  // lanes 0 and 1
    CSvfState left, right;
    float oscFb, oscFbSlope, modFb, modFbSlope, pm, pmSlope, pmScale;
    float modRing, oscRing, inv, width;
    float cutoff, cutoffSlope, damp;
};

// What a step's loop leaves out, each only where that changes no bit:
// - the modulators: off where neither phase modulation nor their own
//   feedback acts (the carriers read their own phases, as the +-0 offsets
//   move no table index; the modulators' phases move on and their last
//   output is read once at the end), on, or on with their feedback;
// - the carriers' feedback, where it is 0 throughout;
// - the ring shaping where both rings are 0: it is then a sign flip;
// - per-sample factors where the controls hold still (no cutoff, phase
//   modulation or feedback ramp): they are worked out once.
enum { kModOff = 0, kModOn = 1, kModFeedback = 2 };

struct CStepLoopKind {
    int tap = kTapLow;
    int mod = kModOff;
    bool carrierFb = false, ring0 = false, ramp = false;
};

// Two floats per voice, (a, a, b, b).
inline __m128 perVoice(float a, float b) { return _mm_setr_ps(a, a, b, b); }

// A cutoff's other two filter coefficients: f + damp and 1 - f (f + damp).
inline void filterCoefficients(__m128 f, __m128 damp, __m128& fd, __m128& a) {
    fd = _mm_add_ps(f, damp);
    a = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(f, fd));
}

// One sample of the state-variable filter on every lane (see
// voice_filter.h for the form).
inline void filterStep(__m128 in, __m128 f, __m128 fd, __m128 a, __m128& low, __m128& band, __m128& high) {
    const __m128 newLow = _mm_add_ps(low, _mm_mul_ps(f, band));
    const __m128 newBand = _mm_add_ps(_mm_mul_ps(a, band), _mm_mul_ps(f, _mm_sub_ps(in, low)));
    high = _mm_sub_ps(_mm_sub_ps(in, low), _mm_mul_ps(fd, band));
    low = newLow;
    band = newBand;
}

template <bool Ring0>
inline __m128 shaped(__m128 x, __m128 r, __m128 rMinus1) {
    return Ring0 ? _mm_xor_ps(x, _mm_set1_ps(-0.0f)) : ringShape(x, r, rMinus1);
}

// The oscillators and the filter for n samples from sample offset j0 of the
// step, into interleaved taps (left, right).
template <int Tap, int Mod, bool CarrierFb, bool Ring0, bool Ramp>
void oscillatorsAndFilter(CSynthStep& st, const float* sine, int j0, int n, float* taps) {
    __m128d phC = st.carrierPhase, phM = st.modPhase, lastM = st.modPhase;
    const __m128d incC = st.carrierInc, incM = st.modInc;
    __m128 prevC = st.carrierPrev, prevM = st.modPrev, prevO = _mm_setzero_ps();
    const __m128 mr = _mm_set1_ps(st.modRing), mr1 = _mm_set1_ps(st.modRing - 1.0f);
    const __m128 orr = _mm_set1_ps(st.oscRing), or1 = _mm_set1_ps(st.oscRing - 1.0f);
    const __m128 sign = _mm_setr_ps(1.0f, st.inv, 1.0f, 1.0f);
    const __m128 wA = _mm_set1_ps((1.0f + st.width) * 0.5f), wB = _mm_set1_ps((1.0f - st.width) * 0.5f);
    const float damp = st.damp;
    const __m128 dampV = _mm_set1_ps(damp);
    __m128 fV = _mm_set1_ps(st.cutoff), fdV = _mm_set1_ps(st.cutoff + damp);
    __m128 aV = _mm_set1_ps(1.0f - st.cutoff * (st.cutoff + damp));
    // The factors at sample 0 (a slope of +-0 times any sample number is
    // the same +-0).
    __m128 mfb = _mm_set1_ps(0.2f * (st.modFb + st.modFbSlope * 0.0f));
    __m128 ofb = _mm_set1_ps(0.2f * (st.oscFb + st.oscFbSlope * 0.0f));
    __m128 pmF = _mm_set1_ps((st.pm + st.pmSlope * 0.0f) * st.pmScale);
    __m128 low = _mm_setr_ps(st.left.low, st.right.low, 0.0f, 0.0f);
    __m128 band = _mm_setr_ps(st.left.band, st.right.band, 0.0f, 0.0f);
    __m128 high = _mm_setr_ps(st.left.high, st.right.high, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i) {
        const float fj = static_cast<float>(j0 + i);
        if (Ramp) {
            mfb = _mm_set1_ps(0.2f * (st.modFb + st.modFbSlope * fj));
            ofb = _mm_set1_ps(0.2f * (st.oscFb + st.oscFbSlope * fj));
            pmF = _mm_set1_ps((st.pm + st.pmSlope * fj) * st.pmScale);
        }
        __m128d argC = phC;
        if (Mod == kModOff) {
            lastM = phM;
            if (CarrierFb) {
                const __m128 o = _mm_mul_ps(ofb, prevC);
                argC = _mm_add_pd(_mm_cvtps_pd(o), phC);
                // The next sample's table line, its offset extrapolated,
                // asked for while this sample's chain runs.
                const __m128 guess = _mm_sub_ps(_mm_add_ps(o, o), prevO);
                prevO = o;
                prefetchSines(sine, _mm_add_pd(_mm_cvtps_pd(guess), _mm_add_pd(phC, incC)));
            }
        } else {
            // Modulators: feedback of their previous output, then the sine.
            __m128d argM = phM;
            if (Mod == kModFeedback) argM = _mm_add_pd(argM, _mm_cvtps_pd(_mm_mul_ps(mfb, prevM)));
            const __m128 m = sinePair(sine, argM);
            prevM = m;
            // Carriers: the shaped modulator scaled by the phase modulation,
            // their own feedback.
            __m128 offset = _mm_mul_ps(shaped<Ring0>(m, mr, mr1), pmF);
            if (CarrierFb) offset = _mm_add_ps(offset, _mm_mul_ps(ofb, prevC));
            argC = _mm_add_pd(_mm_cvtps_pd(offset), phC);
        }
        phM = _mm_add_pd(phM, incM);
        // The carriers' sine and its shaping.
        const __m128 y = shaped<Ring0>(sinePair(sine, argC), orr, or1);
        prevC = y;
        phC = _mm_add_pd(phC, incC);
        // The right side's sign, then the width: in = wA y + wB (y swapped).
        const __m128 ys = _mm_mul_ps(y, sign);
        const __m128 in = _mm_add_ps(_mm_mul_ps(wA, ys), _mm_mul_ps(wB, _mm_shuffle_ps(ys, ys, _MM_SHUFFLE(3, 2, 0, 1))));
        if (Ramp) {
            fV = _mm_set1_ps(st.cutoff + st.cutoffSlope * fj);
            filterCoefficients(fV, dampV, fdV, aV);
        }
        filterStep(in, fV, fdV, aV, low, band, high);
        _mm_storel_pi(reinterpret_cast<__m64*>(taps + 2 * i), Tap == kTapBand ? band : (Tap == kTapHigh ? high : low));
    }
    if (Mod == kModOff && n > 0) prevM = sinePair(sine, lastM);
    st.carrierPhase = phC, st.modPhase = phM;
    st.carrierPrev = prevC, st.modPrev = prevM;
    float l[4], b[4], h[4];
    _mm_storeu_ps(l, low), _mm_storeu_ps(b, band), _mm_storeu_ps(h, high);
    st.left = CSvfState{l[0], b[0], h[0]};
    st.right = CSvfState{l[1], b[1], h[1]};
}

// The same for two voices of one sound (the sound's settings are a's):
// a in lanes 0-1, b in lanes 2-3, their taps apart.
template <int Tap, int Mod, bool CarrierFb, bool Ring0, bool Ramp>
void oscillatorsAndFilterPair(CSynthStep& a, CSynthStep& b, const float* sine, int j0, int n, float* tapsA,
                              float* tapsB) {
    __m128d phCA = a.carrierPhase, phCB = b.carrierPhase, phMA = a.modPhase, phMB = b.modPhase;
    __m128d lastMA = phMA, lastMB = phMB;
    const __m128d incCA = a.carrierInc, incCB = b.carrierInc, incMA = a.modInc, incMB = b.modInc;
    __m128 prevC = _mm_movelh_ps(a.carrierPrev, b.carrierPrev), prevM = _mm_movelh_ps(a.modPrev, b.modPrev);
    __m128 prevO = _mm_setzero_ps();
    const __m128 mr = _mm_set1_ps(a.modRing), mr1 = _mm_set1_ps(a.modRing - 1.0f);
    const __m128 orr = _mm_set1_ps(a.oscRing), or1 = _mm_set1_ps(a.oscRing - 1.0f);
    const __m128 sign = _mm_setr_ps(1.0f, a.inv, 1.0f, a.inv);
    const __m128 wA = _mm_set1_ps((1.0f + a.width) * 0.5f), wB = _mm_set1_ps((1.0f - a.width) * 0.5f);
    const __m128 pmV = perVoice(a.pm, b.pm), pmSlopeV = perVoice(a.pmSlope, b.pmSlope);
    const __m128 pmScale = _mm_set1_ps(a.pmScale), fifth = _mm_set1_ps(0.2f);
    const __m128 oscFbV = perVoice(a.oscFb, b.oscFb), oscFbSlopeV = perVoice(a.oscFbSlope, b.oscFbSlope);
    const __m128 modFbV = perVoice(a.modFb, b.modFb), modFbSlopeV = perVoice(a.modFbSlope, b.modFbSlope);
    const __m128 cutV = perVoice(a.cutoff, b.cutoff), cutSlopeV = perVoice(a.cutoffSlope, b.cutoffSlope);
    const __m128 dampV = perVoice(a.damp, b.damp);
    __m128 fV = cutV, fdV = _mm_add_ps(cutV, dampV);
    __m128 aV = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(cutV, fdV));
    // The factors at sample 0, as in the single loop.
    const __m128 zero = _mm_setzero_ps();
    __m128 mfb = _mm_mul_ps(fifth, _mm_add_ps(modFbV, _mm_mul_ps(modFbSlopeV, zero)));
    __m128 ofb = _mm_mul_ps(fifth, _mm_add_ps(oscFbV, _mm_mul_ps(oscFbSlopeV, zero)));
    __m128 pmF = _mm_mul_ps(_mm_add_ps(pmV, _mm_mul_ps(pmSlopeV, zero)), pmScale);
    __m128 low = _mm_setr_ps(a.left.low, a.right.low, b.left.low, b.right.low);
    __m128 band = _mm_setr_ps(a.left.band, a.right.band, b.left.band, b.right.band);
    __m128 high = _mm_setr_ps(a.left.high, a.right.high, b.left.high, b.right.high);
    for (int i = 0; i < n; ++i) {
        const __m128 fj = _mm_set1_ps(static_cast<float>(j0 + i));
        if (Ramp) {
            mfb = _mm_mul_ps(fifth, _mm_add_ps(modFbV, _mm_mul_ps(modFbSlopeV, fj)));
            ofb = _mm_mul_ps(fifth, _mm_add_ps(oscFbV, _mm_mul_ps(oscFbSlopeV, fj)));
            pmF = _mm_mul_ps(_mm_add_ps(pmV, _mm_mul_ps(pmSlopeV, fj)), pmScale);
        }
        __m128d argCA = phCA, argCB = phCB;
        if (Mod == kModOff) {
            lastMA = phMA, lastMB = phMB;
            if (CarrierFb) {
                const __m128 t = _mm_mul_ps(ofb, prevC);
                argCA = _mm_add_pd(_mm_cvtps_pd(t), phCA);
                argCB = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(t, t)), phCB);
                const __m128 guess = _mm_sub_ps(_mm_add_ps(t, t), prevO);
                prevO = t;
                prefetchSines(sine, _mm_add_pd(_mm_cvtps_pd(guess), _mm_add_pd(phCA, incCA)));
                prefetchSines(sine, _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(guess, guess)), _mm_add_pd(phCB, incCB)));
            }
        } else {
            __m128d argMA = phMA, argMB = phMB;
            if (Mod == kModFeedback) {
                const __m128 t = _mm_mul_ps(mfb, prevM);
                argMA = _mm_add_pd(argMA, _mm_cvtps_pd(t));
                argMB = _mm_add_pd(argMB, _mm_cvtps_pd(_mm_movehl_ps(t, t)));
            }
            const __m128 m = sineQuad(sine, argMA, argMB);
            prevM = m;
            __m128 offset = _mm_mul_ps(shaped<Ring0>(m, mr, mr1), pmF);
            if (CarrierFb) offset = _mm_add_ps(offset, _mm_mul_ps(ofb, prevC));
            argCA = _mm_add_pd(_mm_cvtps_pd(offset), phCA);
            argCB = _mm_add_pd(_mm_cvtps_pd(_mm_movehl_ps(offset, offset)), phCB);
        }
        phMA = _mm_add_pd(phMA, incMA), phMB = _mm_add_pd(phMB, incMB);
        const __m128 y = shaped<Ring0>(sineQuad(sine, argCA, argCB), orr, or1);
        prevC = y;
        phCA = _mm_add_pd(phCA, incCA), phCB = _mm_add_pd(phCB, incCB);
        const __m128 ys = _mm_mul_ps(y, sign);
        const __m128 in = _mm_add_ps(_mm_mul_ps(wA, ys), _mm_mul_ps(wB, _mm_shuffle_ps(ys, ys, _MM_SHUFFLE(2, 3, 0, 1))));
        if (Ramp) {
            fV = _mm_add_ps(cutV, _mm_mul_ps(cutSlopeV, fj));
            filterCoefficients(fV, dampV, fdV, aV);
        }
        filterStep(in, fV, fdV, aV, low, band, high);
        const __m128 tap = Tap == kTapBand ? band : (Tap == kTapHigh ? high : low);
        _mm_storel_pi(reinterpret_cast<__m64*>(tapsA + 2 * i), tap);
        _mm_storeh_pi(reinterpret_cast<__m64*>(tapsB + 2 * i), tap);
    }
    if (Mod == kModOff && n > 0) prevM = sineQuad(sine, lastMA, lastMB);
    a.carrierPhase = phCA, b.carrierPhase = phCB, a.modPhase = phMA, b.modPhase = phMB;
    a.carrierPrev = prevC, b.carrierPrev = _mm_movehl_ps(prevC, prevC);
    a.modPrev = prevM, b.modPrev = _mm_movehl_ps(prevM, prevM);
    float l[4], bd[4], h[4];
    _mm_storeu_ps(l, low), _mm_storeu_ps(bd, band), _mm_storeu_ps(h, high);
    a.left = CSvfState{l[0], bd[0], h[0]}, a.right = CSvfState{l[1], bd[1], h[1]};
    b.left = CSvfState{l[2], bd[2], h[2]}, b.right = CSvfState{l[3], bd[3], h[3]};
}

using SingleLoop = void (*)(CSynthStep&, const float*, int, int, float*);
using PairLoop = void (*)(CSynthStep&, CSynthStep&, const float*, int, int, float*, float*);

// The loop of a kind, single or paired, through one template per choice.
template <bool Pair>
struct CStepLoops;
template <>
struct CStepLoops<false> {
    using Fn = SingleLoop;
    template <int Tap, int Mod, bool CarrierFb, bool Ring0, bool Ramp>
    static Fn get() {
        return &oscillatorsAndFilter<Tap, Mod, CarrierFb, Ring0, Ramp>;
    }
};
template <>
struct CStepLoops<true> {
    using Fn = PairLoop;
    template <int Tap, int Mod, bool CarrierFb, bool Ring0, bool Ramp>
    static Fn get() {
        return &oscillatorsAndFilterPair<Tap, Mod, CarrierFb, Ring0, Ramp>;
    }
};

template <bool Pair, int Tap, int Mod, bool CarrierFb, bool Ring0>
typename CStepLoops<Pair>::Fn stepLoopFor(const CStepLoopKind& k) {
    using L = CStepLoops<Pair>;
    return k.ramp ? L::template get<Tap, Mod, CarrierFb, Ring0, true>() : L::template get<Tap, Mod, CarrierFb, Ring0, false>();
}
template <bool Pair, int Tap, int Mod, bool CarrierFb>
typename CStepLoops<Pair>::Fn stepLoopFor(const CStepLoopKind& k) {
    return k.ring0 ? stepLoopFor<Pair, Tap, Mod, CarrierFb, true>(k) : stepLoopFor<Pair, Tap, Mod, CarrierFb, false>(k);
}
template <bool Pair, int Tap, int Mod>
typename CStepLoops<Pair>::Fn stepLoopFor(const CStepLoopKind& k) {
    return k.carrierFb ? stepLoopFor<Pair, Tap, Mod, true>(k) : stepLoopFor<Pair, Tap, Mod, false>(k);
}
template <bool Pair, int Tap>
typename CStepLoops<Pair>::Fn stepLoopFor(const CStepLoopKind& k) {
    return k.mod == kModFeedback ? stepLoopFor<Pair, Tap, kModFeedback>(k)
                                 : (k.mod == kModOn ? stepLoopFor<Pair, Tap, kModOn>(k) : stepLoopFor<Pair, Tap, kModOff>(k));
}
template <bool Pair>
typename CStepLoops<Pair>::Fn stepLoopFor(const CStepLoopKind& k) {
    return k.tap == kTapBand ? stepLoopFor<Pair, kTapBand>(k)
                             : (k.tap == kTapHigh ? stepLoopFor<Pair, kTapHigh>(k) : stepLoopFor<Pair, kTapLow>(k));
}
inline SingleLoop singleLoopFor(const CStepLoopKind& k) { return stepLoopFor<false>(k); }
inline PairLoop pairLoopFor(const CStepLoopKind& k) { return stepLoopFor<true>(k); }

}  // namespace synthloops
