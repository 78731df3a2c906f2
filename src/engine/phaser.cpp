/*
 * Runs each side through a chain of allpass stages whose coefficient follows a table LFO, and
 * mixes the chain's output with the input. process works out the block's constants, then takes one
 * of two paths: an SSE kernel built per stage count and picked from a table, or a scalar loop for
 * LFO positions the kernel cannot index. Both continue from the stage states, last outputs and LFO
 * position of the previous block, and process keeps the new ones for the next.
 */
#include "phaser.h"

#include "chorus.h"

#include <emmintrin.h>
#include "dsp_math.h"

namespace {
// Feedback is held just below unity so the loop always decays.
constexpr float kFeedbackScale = 0.998f;

// One channel's chain for one sample; returns the chain's output.
inline float phaserChain(float x, float a, float* s, int stages) {
    // One float of state per stage is enough, as it holds x + a * y for the next sample. From s =
    // 0 with a = 0.5 and x = 1: y = -0.5 and the new state is 0.75.
    for (int k = 0; k < stages; ++k) {
        const float y = s[k] - a * x;
        s[k] = x + a * y;
        x = y;
    }
    return flushTiny(x);
}

// w is the frequency as a fraction of half the sample rate: 2000 Hz at 44100 gives w = 0.0907 and
// a coefficient of about 0.834.
inline float allpassCoefficient(float w) { return (1.0f - w) / (1.0f + w); }

// Both sides at once, left in lane 0 and right in lane 1, the stages' states
// in registers: the scalar loop's operations in the same order, so the same
// samples bit for bit. Only for LFO positions that int32 holds and that do
// not go below zero, where truncation gives the table index.
struct PhaserPair {
    const float* inL;
    const float* inR;
    float* outL;
    float* outR;
    int n;
    double lp, step, offset;
    const float* table;
    float wMin, wSpan, fb, dr, wt;
    // In and out, like lp and the states: the kernel starts from these and leaves its final values
    // here.
    float lastL, lastR;
    float* stateL;
    float* stateR;
};

template <int S>
void phaserPair(PhaserPair& q) {
    // C++ has no zero-length arrays, so the kernel without stages gets one unused element.
    __m128 s[S > 0 ? S : 1];
    for (int k = 0; k < S; ++k) s[k] = _mm_unpacklo_ps(_mm_load_ss(q.stateL + k), _mm_load_ss(q.stateR + k));
    // _mm_set_pd takes the high lane first, so the offset reaches the right side alone.
    const __m128d stepV = _mm_set1_pd(q.step), lfoOffset = _mm_set_pd(q.offset, 0.0);
    const __m128i tableMask = _mm_set1_epi32(kDspTableMask);
    const __m128 wMin = _mm_set1_ps(q.wMin), wSpan = _mm_set1_ps(q.wSpan), one = _mm_set1_ps(1.0f);
    const __m128 fb = _mm_set1_ps(q.fb), dr = _mm_set1_ps(q.dr), wt = _mm_set1_ps(q.wt);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), tiny = _mm_set1_ps(kDenormalLimit);
    // The right side reads the LFO one step later than the left.
    __m128d lp = _mm_set_pd(q.lp + q.step, q.lp);
    __m128 last = _mm_unpacklo_ps(_mm_load_ss(&q.lastL), _mm_load_ss(&q.lastR));
    for (int i = 0; i < q.n; ++i) {
        const __m128i idx = _mm_and_si128(_mm_cvttpd_epi32(_mm_add_pd(lp, lfoOffset)), tableMask);
        const __m128 lfo = _mm_unpacklo_ps(_mm_load_ss(q.table + _mm_cvtsi128_si32(idx)),
                                           _mm_load_ss(q.table + _mm_cvtsi128_si32(_mm_srli_si128(idx, 4))));
        const __m128 w = _mm_add_ps(wMin, _mm_mul_ps(wSpan, lfo));
        const __m128 a = _mm_div_ps(_mm_sub_ps(one, w), _mm_add_ps(one, w));
        lp = _mm_add_pd(lp, stepV);
        const __m128 in = _mm_unpacklo_ps(_mm_load_ss(q.inL + i), _mm_load_ss(q.inR + i));
        __m128 x = _mm_add_ps(_mm_mul_ps(fb, last), in);
        for (int k = 0; k < S; ++k) {
            const __m128 y = _mm_sub_ps(s[k], _mm_mul_ps(a, x));
            s[k] = _mm_add_ps(x, _mm_mul_ps(a, y));
            x = y;
        }
        // Clears lanes below the limit before they return as feedback. Not-less-than also holds
        // for NaN, which therefore passes unchanged.
        last = _mm_and_ps(x, _mm_cmpnlt_ps(_mm_and_ps(x, absMask), tiny));
        const __m128 out = _mm_add_ps(_mm_mul_ps(dr, in), _mm_mul_ps(wt, last));
        _mm_store_ss(q.outL + i, out);
        _mm_store_ss(q.outR + i, _mm_shuffle_ps(out, out, _MM_SHUFFLE(1, 1, 1, 1)));
    }
    for (int k = 0; k < S; ++k) {
        _mm_store_ss(q.stateL + k, s[k]);
        _mm_store_ss(q.stateR + k, _mm_shuffle_ps(s[k], s[k], _MM_SHUFFLE(1, 1, 1, 1)));
    }
    _mm_store_ss(&q.lastL, last);
    _mm_store_ss(&q.lastR, _mm_shuffle_ps(last, last, _MM_SHUFFLE(1, 1, 1, 1)));
    // The left position is enough: the next call rebuilds the right one as lp + step.
    q.lp = _mm_cvtsd_f64(lp);
}

typedef void (*PhaserPairFn)(PhaserPair&);
// Index: the number of stages.
constexpr PhaserPairFn kPhaserPair[CPhaser::kMaxStages + 1] = {
    &phaserPair<0>,  &phaserPair<1>,  &phaserPair<2>,  &phaserPair<3>,  &phaserPair<4>,  &phaserPair<5>,
    &phaserPair<6>,  &phaserPair<7>,  &phaserPair<8>,  &phaserPair<9>,  &phaserPair<10>, &phaserPair<11>,
    &phaserPair<12>, &phaserPair<13>, &phaserPair<14>, &phaserPair<15>, &phaserPair<16>};
}  // namespace

CPhaser::CPhaser()
    : frequency(0.1f), phase(0.0f), feedback(0.7f), rangeMin(2000.0f), rangeMax(20000.0f), stages(6), sync(0),
      shape(0), syncMul(1), syncDiv(1), lfoPhase(0.0), lastL(0.0f), lastR(0.0f) {
    name = "Phaser";
    dry = 0.5f;
    wet = 0.5f;
    for (int i = 0; i < kMaxStages; ++i) stateL[i] = stateR[i] = 0.0f;
}

void CPhaser::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const float wMin = 2.0f * rangeMin / sampleRate;
    const float wMax = 2.0f * rangeMax / sampleRate;
    const float wSpan = wMax - wMin;
    const float fb = kFeedbackScale * feedback;
    // Degrees to table entries: 90 degrees is a quarter of the table.
    const double offset = wrapPhase(double(phase) * kDspTableSize / 360.0, kDspTableSize);
    const double step = lfoTableStep(sync, syncMul, syncDiv, tempo, frequency, sampleRate);
    const float* table = shape == 1 ? dspTriangleTable() : (shape == 2 ? dspSawTable() : dspSineTable());
    // stages is a public field, and the count indexes both the state arrays and kPhaserPair, so it
    // is clamped first.
    const int st = stages < 0 ? 0 : (stages > kMaxStages ? kMaxStages : stages);
    const float dr = dry, wt = wet;
    double lp = wrapPhase(lfoPhase, kDspTableSize);
    float ll = lastL, lr = lastR;
    // Bounds the furthest position the right lane can reach by 2^30, well inside int32. A negative
    // step or a NaN fails the test and takes the scalar loop.
    if (step >= 0.0 && lp + step + offset + step * n < 1073741824.0) {
        PhaserPair q{inL, inR, outL, outR, n, lp, step, offset, table, wMin, wSpan, fb, dr, wt, ll, lr, stateL, stateR};
        kPhaserPair[st](q);
        lp = q.lp;
        ll = q.lastL;
        lr = q.lastR;
    } else {
        for (int i = 0; i < n; ++i) {
            // Both inputs are read before either output is written, so a buffer may serve as input
            // and output; the kernel keeps this order too.
            const float l = inL[i], r = inR[i];
            const float aL = allpassCoefficient(wMin + wSpan * table[wrapIndex(lp, kDspTableMask)]);
            // Stepping between the two reads puts the right side one step ahead, as in the kernel;
            // moving this line would make the paths differ.
            lp += step;
            const float aR = allpassCoefficient(wMin + wSpan * table[wrapIndex(lp + offset, kDspTableMask)]);
            ll = phaserChain(fb * ll + l, aL, stateL, st);
            lr = phaserChain(fb * lr + r, aR, stateR, st);
            outL[i] = dr * l + wt * ll;
            outR[i] = dr * r + wt * lr;
        }
    }
    lastL = ll;
    lastR = lr;
    lfoPhase = wrapPhase(lp, kDspTableSize);
    // The stages are filter states too: silence ends in exact zeros.
    for (int k = 0; k < st; ++k) {
        stateL[k] = flushTiny(stateL[k]);
        stateR[k] = flushTiny(stateR[k]);
    }
}
