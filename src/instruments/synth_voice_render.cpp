// One voice of a synth sound (audio thread): per side a sine carrier phase-
// modulated by a sine modulator, both with feedback and ring shaping, the
// sides detuned and mixed by the width, a state-variable filter, optional
// tanh distortion and the gain ramp. Controls change once per step of at
// most 1 ms and move linearly inside it. The two sides run side by side in
// the lanes of SSE2 registers (left in lane 0, right in lane 1).
#include <emmintrin.h>

#include "sound.h"
#include "synth_layer.h"
#include "synth_math.h"
#include "synth_program.h"
#include "synth_tables.h"
#include "voice_control.h"
#include "voice_filter.h"
#include "voice_output.h"

namespace {

// Phases are kept to one cycle between steps (the table index only sees
// the fraction), and an increment of a cycle or more per sample is the same
// tone as its fraction: the conversions then stay inside the int32 range.
inline double wrapIncrement(double inc) { return fractionOf(clampD(inc, 0.0, 1e9)); }

// H(x, r) = x (x r + r - 1) on both lanes: r = 0 gives -x, r = 1 gives x^2.
inline __m128 ringShape(__m128 x, __m128 r, __m128 rMinus1) {
    return _mm_mul_ps(x, _mm_add_ps(_mm_mul_ps(x, r), rMinus1));
}

// The sine table at trunc(x x 65535) & 0xFFFF for both lanes of x.
inline __m128 sinePair(const float* table, __m128d x) {
    const __m128i i = _mm_and_si128(_mm_cvttpd_epi32(_mm_mul_pd(x, _mm_set1_pd(65535.0))), _mm_set1_epi32(kSynthTableMask));
    const int l = _mm_cvtsi128_si32(i), r = _mm_cvtsi128_si32(_mm_shuffle_epi32(i, 1));
    return _mm_unpacklo_ps(_mm_load_ss(table + l), _mm_load_ss(table + r));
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

// The oscillators and the filter for n samples (n <= kVoiceChunk) from
// sample offset j0 of the step, into interleaved taps (left, right).
template <int Tap, bool Feedback, bool Ramp>
void oscillatorsAndFilter(CSynthStep& st, const float* sine, int j0, int n, float* taps) {
    __m128d phC = st.carrierPhase, phM = st.modPhase;
    const __m128d incC = st.carrierInc, incM = st.modInc;
    __m128 prevC = st.carrierPrev, prevM = st.modPrev;
    const __m128 mr = _mm_set1_ps(st.modRing), mr1 = _mm_set1_ps(st.modRing - 1.0f);
    const __m128 orr = _mm_set1_ps(st.oscRing), or1 = _mm_set1_ps(st.oscRing - 1.0f);
    const __m128 sign = _mm_setr_ps(1.0f, st.inv, 1.0f, 1.0f);
    const __m128 wA = _mm_set1_ps((1.0f + st.width) * 0.5f), wB = _mm_set1_ps((1.0f - st.width) * 0.5f);
    const float damp = st.damp;
    const __m128 dampV = _mm_set1_ps(damp);
    __m128 fV = _mm_set1_ps(st.cutoff), fdV = _mm_set1_ps(st.cutoff + damp);
    __m128 aV = _mm_set1_ps(1.0f - st.cutoff * (st.cutoff + damp));
    __m128 low = _mm_setr_ps(st.left.low, st.right.low, 0.0f, 0.0f);
    __m128 band = _mm_setr_ps(st.left.band, st.right.band, 0.0f, 0.0f);
    __m128 high = _mm_setr_ps(st.left.high, st.right.high, 0.0f, 0.0f);
    for (int i = 0; i < n; ++i) {
        const float fj = static_cast<float>(j0 + i);
        // Modulators: feedback of their previous output, then the sine.
        __m128d argM = phM;
        if (Feedback) {
            const __m128 mfb = _mm_set1_ps(0.2f * (st.modFb + st.modFbSlope * fj));
            argM = _mm_add_pd(argM, _mm_cvtps_pd(_mm_mul_ps(mfb, prevM)));
        }
        const __m128 m = sinePair(sine, argM);
        prevM = m;
        phM = _mm_add_pd(phM, incM);
        // Carriers: the shaped modulator scaled by the phase modulation,
        // their own feedback, then the sine and its shaping.
        __m128 offset = _mm_mul_ps(ringShape(m, mr, mr1), _mm_set1_ps((st.pm + st.pmSlope * fj) * st.pmScale));
        if (Feedback) {
            const __m128 ofb = _mm_set1_ps(0.2f * (st.oscFb + st.oscFbSlope * fj));
            offset = _mm_add_ps(offset, _mm_mul_ps(ofb, prevC));
        }
        const __m128 c = sinePair(sine, _mm_add_pd(_mm_cvtps_pd(offset), phC));
        const __m128 y = ringShape(c, orr, or1);
        prevC = y;
        phC = _mm_add_pd(phC, incC);
        // The right side's sign, then the width: in = wA y + wB (y swapped).
        const __m128 ys = _mm_mul_ps(y, sign);
        const __m128 in = _mm_add_ps(_mm_mul_ps(wA, ys), _mm_mul_ps(wB, _mm_shuffle_ps(ys, ys, _MM_SHUFFLE(3, 2, 0, 1))));
        if (Ramp) {
            const float f = st.cutoff + st.cutoffSlope * fj;
            fV = _mm_set1_ps(f);
            fdV = _mm_add_ps(fV, dampV);
            aV = _mm_sub_ps(_mm_set1_ps(1.0f), _mm_mul_ps(fV, fdV));
        }
        // The filter on both sides (see voice_filter.h for the form).
        const __m128 newLow = _mm_add_ps(low, _mm_mul_ps(fV, band));
        const __m128 newBand = _mm_add_ps(_mm_mul_ps(aV, band), _mm_mul_ps(fV, _mm_sub_ps(in, low)));
        high = _mm_sub_ps(_mm_sub_ps(in, low), _mm_mul_ps(fdV, band));
        low = newLow;
        band = newBand;
        _mm_storel_pi(reinterpret_cast<__m64*>(taps + 2 * i), Tap == kTapBand ? band : (Tap == kTapHigh ? high : low));
    }
    st.carrierPhase = phC, st.modPhase = phM;
    st.carrierPrev = prevC, st.modPrev = prevM;
    float l[4], b[4], h[4];
    _mm_storeu_ps(l, low), _mm_storeu_ps(b, band), _mm_storeu_ps(h, high);
    st.left = CSvfState{l[0], b[0], h[0]};
    st.right = CSvfState{l[1], b[1], h[1]};
}

template <bool Feedback, bool Ramp>
void oscillatorsAndFilter(int tap, CSynthStep& st, const float* sine, int j0, int n, float* taps) {
    if (tap == kTapBand)
        oscillatorsAndFilter<kTapBand, Feedback, Ramp>(st, sine, j0, n, taps);
    else if (tap == kTapHigh)
        oscillatorsAndFilter<kTapHigh, Feedback, Ramp>(st, sine, j0, n, taps);
    else
        oscillatorsAndFilter<kTapLow, Feedback, Ramp>(st, sine, j0, n, taps);
}

// No feedback at all through the step (the usual case) takes the previous
// outputs out of the chain; a cutoff that holds still keeps its
// coefficients out of the loop.
void oscillatorsAndFilter(int tap, bool feedback, bool ramp, CSynthStep& st, const float* sine, int j0, int n,
                          float* taps) {
    if (feedback) {
        if (ramp)
            oscillatorsAndFilter<true, true>(tap, st, sine, j0, n, taps);
        else
            oscillatorsAndFilter<true, false>(tap, st, sine, j0, n, taps);
    } else {
        if (ramp)
            oscillatorsAndFilter<false, true>(tap, st, sine, j0, n, taps);
        else
            oscillatorsAndFilter<false, false>(tap, st, sine, j0, n, taps);
    }
}

}  // namespace

void CSynthSound::render(float* left, float* right, CSynthVoice* v, int count) {
    float meterL = 0.0f, meterR = 0.0f;  // this voice's block levels
    if (runVoiceTail(v, count)) return;
    const float* sine = initSynthTables().sineFloat;
    const int ms = voiceStepSamples(v);
    const float limit = voiceRampLimit(v);
    const float bend = layer && layer->prog ? layer->prog->bend : 0.0f;
    const double projectRate = maxD(v->project ? v->project->sampleRate : v->sampleRate, 1.0);
    const double incScale = 13.75 / projectRate;

    int remaining = count;
    while (remaining > 0) {
        int n = remaining < ms ? remaining : ms;
        float* t = targets;
        t[0] = 0.0f;
        t[kTargetPitch] = static_cast<float>(bendRange) * bend;
        t[kTargetVolume] = volume * v->volumeFactor * 0.6f;
        t[kTargetPan] = pan + v->panOffset;
        t[kTargetCutoff] = cutoff * v->cutoffFactor;
        t[kTargetQ] = q;
        t[kTargetOscFB] = feed1;
        t[kTargetModFB] = feed2;
        t[kTargetPhaseMod] = phaseMod;
        t[kTargetDetune] = detune * detune * 0.5f;
        n = shortenVoiceStep(v, n);
        evaluateVoiceSources(v, this, n);

        if (n > 0) {
            // Increments in cycles per sample; note 69 is 440 Hz.
            const double d = t[kTargetDetune];
            const double p = double(v->pitch) + v->envStates[6].value + t[kTargetPitch] - 9.0 + fine + coarse;
            if (p != v->incrementsPitch || d != v->incrementsDetune || coarse2 != v->incrementsCoarse2 ||
                projectRate != v->incrementsRate) {
                v->increments[kCarrierLeft] = wrapIncrement(incScale * exp2Fast((p + d) / 12.0));
                v->increments[kCarrierRight] = wrapIncrement(incScale * exp2Fast((p - d) / 12.0));
                v->increments[kModulatorLeft] = wrapIncrement(incScale * exp2Fast((p + coarse2 + d) / 12.0));
                v->increments[kModulatorRight] = wrapIncrement(incScale * exp2Fast((p + coarse2 - d) / 12.0));
                v->incrementsPitch = p, v->incrementsDetune = d, v->incrementsCoarse2 = coarse2;
                v->incrementsRate = projectRate;
            }

            const CVoiceStepControls c = voiceStepControls(t);
            const bool first = v->firstBlock != 0;
            const float sGainL = rampSlope(v->gainL, c.gainL, n, limit, first);
            const float sGainR = rampSlope(v->gainR, c.gainR, n, limit, first);
            const float sCut = rampSlope(v->cutoff, c.cutoff, n, limit, first);
            const float sOscFb = rampSlope(v->oscFb, t[kTargetOscFB] * t[kTargetOscFB], n, limit, first);
            const float sModFb = rampSlope(v->modFb, t[kTargetModFB] * t[kTargetModFB], n, limit, first);
            const float sPm = rampSlope(v->phaseMod, t[kTargetPhaseMod] * t[kTargetPhaseMod], n, limit, first);
            t[kTargetQ] = c.q;

            CSynthStep st;
            st.carrierPhase = _mm_setr_pd(v->phases[kCarrierLeft], v->phases[kCarrierRight]);
            st.modPhase = _mm_setr_pd(v->phases[kModulatorLeft], v->phases[kModulatorRight]);
            st.carrierInc = _mm_setr_pd(v->increments[kCarrierLeft], v->increments[kCarrierRight]);
            st.modInc = _mm_setr_pd(v->increments[kModulatorLeft], v->increments[kModulatorRight]);
            st.carrierPrev = _mm_setr_ps(static_cast<float>(v->prev[kCarrierLeft]),
                                         static_cast<float>(v->prev[kCarrierRight]), 0.0f, 0.0f);
            st.modPrev = _mm_setr_ps(static_cast<float>(v->prev[kModulatorLeft]),
                                     static_cast<float>(v->prev[kModulatorRight]), 0.0f, 0.0f);
            st.left = CSvfState{v->lowL, v->bandL, v->highL};
            st.right = CSvfState{v->lowR, v->bandR, v->highR};
            st.oscFb = v->oscFb, st.oscFbSlope = sOscFb, st.modFb = v->modFb, st.modFbSlope = sModFb;
            st.pm = v->phaseMod, st.pmSlope = sPm, st.pmScale = static_cast<float>(pmMul);
            st.modRing = modRing, st.oscRing = oscRing, st.inv = oscInv, st.width = width;
            st.cutoff = v->cutoff, st.cutoffSlope = sCut, st.damp = 1.0f - c.q;
            // Feedback that is 0 from start to end of the step adds exactly 0.
            const bool feedback = v->oscFb != 0.0f || sOscFb != 0.0f || v->modFb != 0.0f || sModFb != 0.0f;

            float* outL = left + (count - remaining);
            float* outR = right + (count - remaining);
            float taps[2 * kVoiceChunk];
            for (int c0 = 0; c0 < n; c0 += kVoiceChunk) {
                const int m = n - c0 < kVoiceChunk ? n - c0 : kVoiceChunk;
                oscillatorsAndFilter(v->tapL, feedback, sCut != 0.0f, st, sine, c0, m, taps);
                const float fc = static_cast<float>(c0);
                if (dist)
                    addGainedPairs<true>(taps, m, v->gainL + sGainL * fc, sGainL, v->gainR + sGainR * fc, sGainR,
                                         outL + c0, outR + c0, meterL, meterR);
                else
                    addGainedPairs<false>(taps, m, v->gainL + sGainL * fc, sGainL, v->gainR + sGainR * fc, sGainR,
                                          outL + c0, outR + c0, meterL, meterR);
            }

            double ph[2], mph[2];
            _mm_storeu_pd(ph, st.carrierPhase);
            _mm_storeu_pd(mph, st.modPhase);
            float cp[4], mp[4];
            _mm_storeu_ps(cp, st.carrierPrev);
            _mm_storeu_ps(mp, st.modPrev);
            for (int k = 0; k < 2; ++k) {
                v->phases[kCarrierLeft + k] = fractionOf(ph[k]);
                v->phases[kModulatorLeft + k] = fractionOf(mph[k]);
                v->prev[kCarrierLeft + k] = cp[k];
                v->prev[kModulatorLeft + k] = mp[k];
            }
            v->lowL = st.left.low, v->bandL = st.left.band, v->highL = st.left.high;
            v->lowR = st.right.low, v->bandR = st.right.band, v->highR = st.right.high;
            const float fn = static_cast<float>(n);
            v->gainL += fn * sGainL;
            v->gainR += fn * sGainR;
            v->cutoff += fn * sCut;
            v->oscFb += fn * sOscFb;
            v->modFb += fn * sModFb;
            v->phaseMod += fn * sPm;
            v->firstBlock = 0;
        }
        advanceVoice(v, n);
        remaining -= n;
    }
    raiseMeters(meterL, meterR);

    if (v->state == kVoiceSounding) {
        // Both sides: a right filter left to decay would run into denormals.
        v->lowL = settleState(v->lowL), v->bandL = settleState(v->bandL), v->highL = settleState(v->highL);
        v->lowR = settleState(v->lowR), v->bandR = settleState(v->bandR), v->highR = settleState(v->highR);
        v->gainL = settleState(v->gainL), v->gainR = settleState(v->gainR);
        v->cutoff = settleState(v->cutoff);
    }
}
