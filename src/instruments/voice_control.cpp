#include "voice_control.h"

#include <cstring>

#include "curve_value.h"
#include "sound.h"
#include "synth_math.h"
#include "synth_tables.h"

namespace {

constexpr int kNoWrap = 0x3FFFFFFF;

inline uint32_t amountBits(const CModSlot& slot) {
    uint32_t b;
    std::memcpy(&b, &slot.amount, sizeof b);
    return b;
}

// Whether any of a source's four slots acts (an amount of 0 changes
// nothing). Tested on the bits, without the sign: +-0 is all that is 0,
// and NaN acts as it would compared as a float; the control steps ask
// this of every source, and four float compares cost more.
inline bool anySlotActs(const CModSlot* slots) {
    return ((amountBits(slots[0]) | amountBits(slots[1]) | amountBits(slots[2]) | amountBits(slots[3])) << 1) != 0;
}

inline void applySlots(const CModSlot* slots, float v, float* t) {
    if (!anySlotActs(slots)) return;
    for (int k = 0; k < 4; ++k) {
        const CModSlot& slot = slots[k];
        const float a = slot.amount;
        const int i = slot.index;
        // A target outside the table (from a file or a caller) is never
        // used as an index.
        if (a == 0.0f || i < 0 || i >= kTargetCount) continue;
        if (i == kTargetPitch || i == kTargetPan)
            t[i] += (2.0f * v - 1.0f) * a;
        else
            t[i] *= (v - 1.0f) * a + 1.0f;
    }
}

inline uint32_t nextRandom(uint32_t& seed) {
    seed = seed * 214013u + 2531011u;
    return (seed >> 16) & 0x7FFF;
}

}  // namespace

int voiceStepSamples(const CSynthVoice* v) { return roundClamped(v->sampleRate * 0.001, 1, 1 << 20); }

float voiceRampLimit(const CSynthVoice* v) {
    return static_cast<float>(1.0 / (maxD(v->sampleRate, 1.0) * 0.006283186));
}

bool runVoiceTail(CSynthVoice* v, int count) {
    if (v->tail <= 0) return false;
    v->tail -= count;
    if (v->tail <= 0) {
        v->tail = 0;
        v->state = kVoiceFree;
    }
    return true;
}

int shortenVoiceStep(CSynthVoice* v, int n) {
    if (v->glideCount > 0 && v->glideCount < n) n = v->glideCount;
    for (int i = 0; i < v->modCount; ++i) {
        const CEnvelopeState& s = v->envStates[i];
        if (s.active && s.samplesLeft < n) n = s.samplesLeft > 0 ? s.samplesLeft : 0;
    }
    if (v->sound) {
        const float tempo = v->project ? v->project->tempo : 120.0f;
        for (int i = 0; i < kVoiceLfos; ++i) {
            CLfoState& s = v->lfoStates[i];
            const CLfo& l = static_cast<const CSound*>(v->sound)->lfo[i];
            if (l.rate != s.forRate || tempo != s.forTempo || l.sync != s.forSync || l.mul != s.forMul ||
                l.div != s.forDiv) {
                s.increment = l.incrementAt(v->sampleRate, tempo);
                s.invIncrement = s.increment > 0.0 ? 1.0 / s.increment : 0.0;
                s.forRate = l.rate, s.forTempo = tempo, s.forSync = l.sync, s.forMul = l.mul, s.forDiv = l.div;
            }
            if (s.delayLeft > 0) {
                if (s.delayLeft < n) n = s.delayLeft;
                continue;  // the phase waits for the delay's end
            }
            // An LFO nothing listens to runs on without cutting the steps.
            if (!(s.increment > 0.0) || !anySlotActs(l.params)) {
                s.samplesToWrap = kNoWrap;
                continue;
            }
            s.samplesToWrap = roundClamped((1.0 - s.phase) * s.invIncrement, 0, kNoWrap - 1);
            if (s.samplesToWrap < n) n = s.samplesToWrap;
        }
    }
    return n;
}

void evaluateVoiceSources(CSynthVoice* v, CSound* snd, int n) {
    float* t = snd->targets;
    const CSound& sound = *snd;  // sources read through const: never copied here
    for (int i = 0; i < v->modCount; ++i) {
        CEnvelopeState& s = v->envStates[i];
        if (s.active && s.samplesTotal > 0) {
            const float x = static_cast<float>(double(s.samplesTotal - s.samplesLeft + n) / s.samplesTotal);
            s.value = instruments::curveValue(0, s.from, s.to, x, s.curve);
        }
        applySlots(sound.voiceModulator(i).params, s.value, t);
    }
    for (int i = 0; i < kVoiceLfos; ++i) {
        CLfoState& s = v->lfoStates[i];
        const CLfo& l = static_cast<const CSound*>(snd)->lfo[i];
        if (s.delayLeft > 0) {
            s.value = 0.5f;
        } else {
            // The value at the step's start (the random wave holds its own;
            // an LFO that nothing listens to is read when one does); the
            // phase stays within -0.5..1.5.
            if (l.wave != kLfoRandom && s.table && anySlotActs(l.params)) {
                const int32_t k = roundToInt(s.phase * 65535.0) & kSynthTableMask;
                s.value = static_cast<float>((s.table[k] + 1.0) * 0.5);
            }
            s.phase += n * s.increment;
        }
        applySlots(l.params, s.value, t);
    }
    applySlots(snd->vel.params, v->velocity, t);
    for (int i = 0; i < kTargetCount; ++i) {
        const float x = t[i];
        t[i] = (x > -1e6f && x < 1e6f) ? x : 0.0f;  // without a branch per target
    }
}

void advanceVoice(CSynthVoice* v, int n) {
    const CSound* snd = v->sound;
    if (v->glideCount > 0) {
        v->glideCount -= n;
        v->pitch += n * v->glideStep;
        if (v->glideCount <= 0) {
            v->glideCount = 0;
            v->pitch = static_cast<float>(v->note);  // no rounding drift at the glide's end
        }
    }
    for (int i = 0; snd && i < v->modCount; ++i) {
        CEnvelopeState& s = v->envStates[i];
        if (!s.active) continue;
        s.samplesLeft -= n;
        if (s.samplesLeft > 0) continue;
        s.samplesLeft = 0;
        s.value = s.to;
        snd->voiceModulator(i).nextStage(s);
        if (i == 0 && s.stage == kStageEnded) {
            v->tail = truncToInt(v->sampleRate * 0.01);
            if (v->tail < 1) v->tail = 1;
            break;  // the others rest: the voice is ending
        }
    }
    if (n == 0) {
        // An active state outside the moving stages (only a broken one) would
        // hold the render in zero-length steps: it holds its value instead.
        for (int i = 0; i < v->modCount; ++i) {
            CEnvelopeState& s = v->envStates[i];
            if (s.active && s.samplesLeft <= 0 && s.stage != kStageAttack && s.stage != kStageDecay &&
                s.stage != kStageRelease)
                s.active = 0;
        }
    }
    for (int i = 0; i < kVoiceLfos; ++i) {
        CLfoState& s = v->lfoStates[i];
        if (s.delayLeft > 0) {
            s.delayLeft -= n;
            if (s.delayLeft < 0) s.delayLeft = 0;
            continue;
        }
        if (s.samplesToWrap == kNoWrap) {
            if (s.phase >= 1.0) s.phase -= 1.0;  // unheard: kept within a cycle all the same
            continue;
        }
        s.samplesToWrap -= n;
        if (s.samplesToWrap <= 0) {
            s.phase -= 1.0;
            if (snd && snd->lfo[i].wave == kLfoRandom)
                s.value = static_cast<float>(nextRandom(v->randomSeed)) * 3.0518509e-05f;
        }
    }
}
