// One voice of a synth sound (audio thread), or two of one sound side by
// side: per step of at most 1 ms the controls and increments, then the
// oscillators and the filter (synth_voice_loops.h), optional tanh
// distortion and the gain ramp. Controls change once per step and move
// linearly inside it.
#include <emmintrin.h>

#include "sound.h"
#include "synth_layer.h"
#include "synth_math.h"
#include "synth_program.h"
#include "synth_tables.h"
#include "synth_voice_loops.h"
#include "voice_control.h"
#include "voice_filter.h"
#include "voice_output.h"

using namespace synthloops;

namespace {

// A ring setting this far from 0 keeps the shaped outputs of the sine
// (|x| <= 1) finite, so that 0 times them is 0: the steps may then leave
// out a phase modulation or feedback that is 0 throughout.
inline bool ringBounded(float r) { return r > -1e30f && r < 1e30f; }
// The same for the outputs a voice's feedback would take (0 times them is 0).
inline bool prevBounded(const CSynthVoice* v) {
    for (double x : v->prev)
        if (!(x > -1e30 && x < 1e30)) return false;
    return true;
}

}  // namespace

// One voice's way through a block, a control step at a time: the step is
// prepared (controls, increments, the loop's values), its samples run, and
// the voice is moved on.
struct CSynthVoiceRun {
    CSynthVoice* v;
    int ms;        // samples of a full step
    float limit;   // the ramps' per-sample limit
    float bend;    // the program's pitch bend, -1..1
    double projectRate, incScale;
    int pos = 0;   // samples of the block done
    int n = 0;     // the prepared step's length
    // The step's pitch and detune in semitones, and whether the increments
    // must be worked out from them.
    double pitch = 0.0, detune = 0.0;
    bool incrementsDue = false;
    float sGainL = 0.0f, sGainR = 0.0f, sCut = 0.0f, sOscFb = 0.0f, sModFb = 0.0f, sPm = 0.0f;
    CStepLoopKind kind;
    float meterL = 0.0f, meterR = 0.0f;  // this voice's block levels
    CSynthStep st;
};

void CSynthSound::prepareStep(CSynthVoiceRun& r, int count) {
    CSynthVoice* v = r.v;
    const int remaining = count - r.pos;
    int n = remaining < r.ms ? remaining : r.ms;
    float* t = targets;
    t[0] = 0.0f;
    t[kTargetPitch] = static_cast<float>(bendRange) * r.bend;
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
    r.n = n;
    if (n <= 0) return;

    // Increments in cycles per sample (worked out by workOutIncrements);
    // note 69 is 440 Hz.
    const double d = t[kTargetDetune];
    const double p = double(v->pitch) + v->envStates[6].value + t[kTargetPitch] - 9.0 + fine + coarse;
    r.incrementsDue = p != v->incrementsPitch || d != v->incrementsDetune || coarse2 != v->incrementsCoarse2 ||
                      r.projectRate != v->incrementsRate;
    r.pitch = p, r.detune = d;

    const CVoiceStepControls c = voiceStepControls(t);
    const bool first = v->firstBlock != 0;
    const float limit = r.limit;
    r.sGainL = rampSlope(v->gainL, c.gainL, n, limit, first);
    r.sGainR = rampSlope(v->gainR, c.gainR, n, limit, first);
    r.sCut = rampSlope(v->cutoff, c.cutoff, n, limit, first);
    r.sOscFb = rampSlope(v->oscFb, t[kTargetOscFB] * t[kTargetOscFB], n, limit, first);
    r.sModFb = rampSlope(v->modFb, t[kTargetModFB] * t[kTargetModFB], n, limit, first);
    r.sPm = rampSlope(v->phaseMod, t[kTargetPhaseMod] * t[kTargetPhaseMod], n, limit, first);
    t[kTargetQ] = c.q;

    CSynthStep& st = r.st;
    st.carrierPhase = _mm_setr_pd(v->phases[kCarrierLeft], v->phases[kCarrierRight]);
    st.modPhase = _mm_setr_pd(v->phases[kModulatorLeft], v->phases[kModulatorRight]);
    st.carrierPrev = _mm_setr_ps(static_cast<float>(v->prev[kCarrierLeft]), static_cast<float>(v->prev[kCarrierRight]),
                                 0.0f, 0.0f);
    st.modPrev = _mm_setr_ps(static_cast<float>(v->prev[kModulatorLeft]), static_cast<float>(v->prev[kModulatorRight]),
                             0.0f, 0.0f);
    st.left = CSvfState{v->lowL, v->bandL, v->highL};
    st.right = CSvfState{v->lowR, v->bandR, v->highR};
    st.oscFb = v->oscFb, st.oscFbSlope = r.sOscFb, st.modFb = v->modFb, st.modFbSlope = r.sModFb;
    st.pm = v->phaseMod, st.pmSlope = r.sPm, st.pmScale = static_cast<float>(pmMul);
    st.modRing = modRing, st.oscRing = oscRing, st.inv = oscInv, st.width = width;
    st.cutoff = v->cutoff, st.cutoffSlope = r.sCut, st.damp = 1.0f - c.q;
    // Feedback that is 0 from start to end of the step adds exactly 0 (0
    // times a finite output); so does a phase modulation of 0 while the
    // ring keeps the modulator's shaped output finite.
    CStepLoopKind& k = r.kind;
    k.tap = v->tapL;
    k.carrierFb = v->oscFb != 0.0f || r.sOscFb != 0.0f;
    bool modFb = v->modFb != 0.0f || r.sModFb != 0.0f;
    if ((k.carrierFb || modFb) && !(ringBounded(modRing) && ringBounded(oscRing) && prevBounded(v)))
        k.carrierFb = modFb = true;  // both, 0 times a broken output included
    const bool modulated = v->phaseMod != 0.0f || r.sPm != 0.0f || !ringBounded(modRing);
    k.mod = modFb ? kModFeedback : (modulated ? kModOn : kModOff);
    k.ring0 = modRing == 0.0f && oscRing == 0.0f;
    k.ramp = r.sCut != 0.0f || r.sPm != 0.0f || r.sOscFb != 0.0f || r.sModFb != 0.0f;
}

namespace {

// exp2Fast((p +- d) / 12) in lanes 0 and 1.
inline __m128d semitonePowers(double p, double d) {
    return exp2FastPair(_mm_div_pd(_mm_setr_pd(p + d, p - d), _mm_set1_pd(12.0)));
}

// Phases are kept to one cycle between steps (the table index only sees
// the fraction), and an increment of a cycle or more per sample is the same
// tone as its fraction: the conversions then stay inside the int32 range.
// Both lanes: the fraction of the increment held to 0..1e9.
inline __m128d wrapIncrements(__m128d inc) {
    const __m128d x = _mm_min_pd(_mm_max_pd(inc, _mm_setzero_pd()), _mm_set1_pd(1e9));
    __m128i t = _mm_cvttpd_epi32(x);
    t = _mm_add_epi32(t, _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(t), x)), _MM_SHUFFLE(2, 0, 2, 0)));
    return _mm_sub_pd(x, _mm_cvtepi32_pd(t));
}

// The step's increments from the powers of two (carriers, modulators).
void setIncrements(CSynthVoiceRun& r, float coarse2, __m128d carriers, __m128d modulators) {
    CSynthVoice* v = r.v;
    const __m128d scale = _mm_set1_pd(r.incScale);
    _mm_storeu_pd(v->increments + kCarrierLeft, wrapIncrements(_mm_mul_pd(scale, carriers)));
    _mm_storeu_pd(v->increments + kModulatorLeft, wrapIncrements(_mm_mul_pd(scale, modulators)));
    v->incrementsPitch = r.pitch, v->incrementsDetune = r.detune, v->incrementsCoarse2 = coarse2;
    v->incrementsRate = r.projectRate;
}

}  // namespace

void CSynthSound::workOutIncrements(CSynthVoiceRun& r) {
    if (r.n <= 0) return;
    CSynthVoice* v = r.v;
    if (r.incrementsDue) {
        const double pm = r.pitch + coarse2;
        setIncrements(r, coarse2, semitonePowers(r.pitch, r.detune), semitonePowers(pm, r.detune));
    }
    r.st.carrierInc = _mm_setr_pd(v->increments[kCarrierLeft], v->increments[kCarrierRight]);
    r.st.modInc = _mm_setr_pd(v->increments[kModulatorLeft], v->increments[kModulatorRight]);
}

// Both voices' powers side by side, so that their chains overlap.
void CSynthSound::workOutIncrements(CSynthVoiceRun& a, CSynthVoiceRun& b) {
    if (a.n > 0 && b.n > 0 && a.incrementsDue && b.incrementsDue) {
        const __m128d ca = semitonePowers(a.pitch, a.detune), cb = semitonePowers(b.pitch, b.detune);
        const __m128d ma = semitonePowers(a.pitch + coarse2, a.detune), mb = semitonePowers(b.pitch + coarse2, b.detune);
        setIncrements(a, coarse2, ca, ma);
        setIncrements(b, coarse2, cb, mb);
        a.incrementsDue = b.incrementsDue = false;
    }
    workOutIncrements(a);
    workOutIncrements(b);
}

void CSynthSound::addStepChunk(CSynthVoiceRun& r, const float* taps, int c0, int m, float* left, float* right) {
    CSynthVoice* v = r.v;
    float* outL = left + r.pos + c0;
    float* outR = right + r.pos + c0;
    const float fc = static_cast<float>(c0);
    if (dist)
        addGainedPairs<true>(taps, m, v->gainL + r.sGainL * fc, r.sGainL, v->gainR + r.sGainR * fc, r.sGainR, outL, outR,
                             r.meterL, r.meterR);
    else
        addGainedPairs<false>(taps, m, v->gainL + r.sGainL * fc, r.sGainL, v->gainR + r.sGainR * fc, r.sGainR, outL, outR,
                              r.meterL, r.meterR);
}

void CSynthSound::finishStep(CSynthVoiceRun& r) {
    CSynthVoice* v = r.v;
    const int n = r.n;
    if (n > 0) {
        const CSynthStep& st = r.st;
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
        v->gainL += fn * r.sGainL;
        v->gainR += fn * r.sGainR;
        v->cutoff += fn * r.sCut;
        v->oscFb += fn * r.sOscFb;
        v->modFb += fn * r.sModFb;
        v->phaseMod += fn * r.sPm;
        v->firstBlock = 0;
    }
    advanceVoice(v, n);
    r.pos += n;
}

void CSynthSound::runStep(CSynthVoiceRun& r, const float* sine, float* left, float* right) {
    if (r.n > 0) {
        const SingleLoop loop = singleLoopFor(r.kind);
        float taps[2 * kVoiceChunk];
        for (int c0 = 0; c0 < r.n; c0 += kVoiceChunk) {
            const int m = r.n - c0 < kVoiceChunk ? r.n - c0 : kVoiceChunk;
            loop(r.st, sine, c0, m, taps);
            addStepChunk(r, taps, c0, m, left, right);
        }
    }
    finishStep(r);
}

void CSynthSound::startRun(CSynthVoiceRun& r, CSynthVoice* v) {
    r.v = v;
    r.ms = voiceStepSamples(v);
    r.limit = voiceRampLimit(v);
    r.bend = layer && layer->prog ? layer->prog->bend : 0.0f;
    r.projectRate = maxD(v->project ? v->project->sampleRate : v->sampleRate, 1.0);
    r.incScale = 13.75 / r.projectRate;
}

void CSynthSound::endRun(CSynthVoiceRun& r) {
    raiseMeters(r.meterL, r.meterR);
    CSynthVoice* v = r.v;
    if (v->state == kVoiceSounding) {
        // Both sides: a right filter left to decay would run into denormals.
        v->lowL = settleState(v->lowL), v->bandL = settleState(v->bandL), v->highL = settleState(v->highL);
        v->lowR = settleState(v->lowR), v->bandR = settleState(v->bandR), v->highR = settleState(v->highR);
        v->gainL = settleState(v->gainL), v->gainR = settleState(v->gainR);
        v->cutoff = settleState(v->cutoff);
    }
}

void CSynthSound::render(float* left, float* right, CSynthVoice* v, int count) {
    if (runVoiceTail(v, count)) return;
    const float* sine = initSynthTables().sineFloat;
    CSynthVoiceRun r;
    startRun(r, v);
    while (r.pos < count) {
        prepareStep(r, count);
        workOutIncrements(r);
        runStep(r, sine, left, right);
    }
    endRun(r);
}

void CSynthSound::renderPair(float* left, float* right, CSynthVoice* a, CSynthVoice* b, int count) {
    if (a->tail > 0 || b->tail > 0 || a->tapL != b->tapL) {
        render(left, right, a, count);
        render(left, right, b, count);
        return;
    }
    const float* sine = initSynthTables().sineFloat;
    const bool ringsBounded = ringBounded(modRing) && ringBounded(oscRing);
    CSynthVoiceRun ra, rb;
    startRun(ra, a);
    startRun(rb, b);
    // Side by side while the two voices' steps match; the mix gets a's
    // samples before b's everywhere, as one voice after the other would.
    while (ra.pos < count) {
        prepareStep(ra, count);
        prepareStep(rb, count);
        workOutIncrements(ra, rb);
        // A step that one voice leaves out of its loop (phase modulation,
        // feedback, ramps, all 0 throughout) gives the same bits in the
        // fuller loop the other needs, while every value it would multiply
        // by 0 is finite.
        const CStepLoopKind& ka = ra.kind;
        const CStepLoopKind& kb = rb.kind;
        const bool superset = ringsBounded && prevBounded(a) && prevBounded(b);
        const bool same = ka.mod == kb.mod && ka.carrierFb == kb.carrierFb && ka.ramp == kb.ramp;
        const bool together = ra.n == rb.n && ra.n > 0 && (superset || same);
        if (!together) {
            // The rest one after the other, b's prepared step kept.
            runStep(ra, sine, left, right);
            while (ra.pos < count) {
                prepareStep(ra, count);
                workOutIncrements(ra);
                runStep(ra, sine, left, right);
            }
            runStep(rb, sine, left, right);
            break;
        }
        CStepLoopKind k = ka;
        k.mod = ka.mod > kb.mod ? ka.mod : kb.mod;
        k.carrierFb = ka.carrierFb || kb.carrierFb;
        k.ramp = ka.ramp || kb.ramp;
        const PairLoop loop = pairLoopFor(k);
        float tapsA[2 * kVoiceChunk], tapsB[2 * kVoiceChunk];
        for (int c0 = 0; c0 < ra.n; c0 += kVoiceChunk) {
            const int m = ra.n - c0 < kVoiceChunk ? ra.n - c0 : kVoiceChunk;
            loop(ra.st, rb.st, sine, c0, m, tapsA, tapsB);
            addStepChunk(ra, tapsA, c0, m, left, right);
            addStepChunk(rb, tapsB, c0, m, left, right);
        }
        finishStep(ra);
        finishStep(rb);
    }
    while (rb.pos < count) {
        prepareStep(rb, count);
        workOutIncrements(rb);
        runStep(rb, sine, left, right);
    }
    endRun(ra);
    endRun(rb);
}
