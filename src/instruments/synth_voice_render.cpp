// One voice of a synth sound (audio thread): per side a sine carrier phase-
// modulated by a sine modulator, both with feedback and ring shaping, the
// sides detuned and mixed by the width, a state-variable filter, optional
// tanh distortion and the gain ramp. Controls change once per step of at
// most 1 ms and move linearly inside it.
#include "sound.h"
#include "synth_layer.h"
#include "synth_math.h"
#include "synth_program.h"
#include "synth_tables.h"
#include "voice_control.h"

namespace {

// Phases are kept to one cycle between steps (the table index only sees
// the fraction), and an increment of a cycle or more per sample is the same
// tone as its fraction: the conversions then stay inside the int32 range.
inline double wrapIncrement(double inc) { return fractionOf(clampD(inc, 0.0, 1e9)); }

inline float ringShape(float x, float r) { return x * (x * r + r - 1.0f); }

inline float sineAt(const float* table, double x) { return table[truncToInt(x * 65535.0) & kSynthTableMask]; }

struct CSideState {
    double carrierPhase, modPhase;
    double carrierInc, modInc;
    float carrierPrev, modPrev;
    float low, band, high;
};

}  // namespace

void CSynthSound::render(float* left, float* right, CSynthVoice* v, int count) {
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
            v->increments[kCarrierLeft] = wrapIncrement(incScale * exp2Fast((p + d) / 12.0));
            v->increments[kCarrierRight] = wrapIncrement(incScale * exp2Fast((p - d) / 12.0));
            v->increments[kModulatorLeft] = wrapIncrement(incScale * exp2Fast((p + coarse2 + d) / 12.0));
            v->increments[kModulatorRight] = wrapIncrement(incScale * exp2Fast((p + coarse2 - d) / 12.0));

            const CVoiceStepControls c = voiceStepControls(t);
            const bool first = v->firstBlock != 0;
            const float sGainL = rampSlope(v->gainL, c.gainL, n, limit, first);
            const float sGainR = rampSlope(v->gainR, c.gainR, n, limit, first);
            const float sCut = rampSlope(v->cutoff, c.cutoff, n, limit, first);
            const float sOscFb = rampSlope(v->oscFb, t[kTargetOscFB] * t[kTargetOscFB], n, limit, first);
            const float sModFb = rampSlope(v->modFb, t[kTargetModFB] * t[kTargetModFB], n, limit, first);
            const float sPm = rampSlope(v->phaseMod, t[kTargetPhaseMod] * t[kTargetPhaseMod], n, limit, first);
            t[kTargetQ] = c.q;
            const float damp = 1.0f - c.q;

            const float oRing = oscRing, mRing = modRing, inv = oscInv, pmScale = static_cast<float>(pmMul);
            const float w = width, wA = (1.0f + w) * 0.5f, wB = (1.0f - w) * 0.5f;
            const int tapL = v->tapL, tapR = v->tapR;
            const bool shape = dist != 0;
            CSideState sd[2];
            for (int k = 0; k < 2; ++k) {
                sd[k].carrierPhase = v->phases[kCarrierLeft + k];
                sd[k].modPhase = v->phases[kModulatorLeft + k];
                sd[k].carrierInc = v->increments[kCarrierLeft + k];
                sd[k].modInc = v->increments[kModulatorLeft + k];
                sd[k].carrierPrev = static_cast<float>(v->prev[kCarrierLeft + k]);
                sd[k].modPrev = static_cast<float>(v->prev[kModulatorLeft + k]);
            }
            sd[0].low = v->lowL, sd[0].band = v->bandL, sd[0].high = v->highL;
            sd[1].low = v->lowR, sd[1].band = v->bandR, sd[1].high = v->highR;
            float meterL_ = meterL, meterR_ = meterR;
            float* outL = left + (count - remaining);
            float* outR = right + (count - remaining);
            const float gL0 = v->gainL, gR0 = v->gainR, cut0 = v->cutoff, ofb0 = v->oscFb, mfb0 = v->modFb,
                        pm0 = v->phaseMod;

            for (int j = 0; j < n; ++j) {
                const float fj = static_cast<float>(j);
                const float ofb = 0.2f * (ofb0 + sOscFb * fj);
                const float mfb = 0.2f * (mfb0 + sModFb * fj);
                const float pm = (pm0 + sPm * fj) * pmScale;
                float y[2];
                for (int k = 0; k < 2; ++k) {
                    CSideState& s = sd[k];
                    const float m = sineAt(sine, double(mfb * s.modPrev) + s.modPhase);
                    s.modPrev = m;
                    s.modPhase += s.modInc;
                    const float c0 = sineAt(sine, double(ringShape(m, mRing) * pm + ofb * s.carrierPrev) + s.carrierPhase);
                    const float yk = ringShape(c0, oRing);
                    s.carrierPrev = yk;
                    s.carrierPhase += s.carrierInc;
                    y[k] = yk;
                }
                y[1] *= inv;
                const float in[2] = {wB * y[1] + wA * y[0], wB * y[0] + wA * y[1]};
                const float f = cut0 + sCut * fj;
                const float g[2] = {gL0 + sGainL * fj, gR0 + sGainR * fj};
                float out[2];
                for (int k = 0; k < 2; ++k) {
                    CSideState& s = sd[k];
                    s.low += f * s.band;
                    s.high = in[k] - s.low - damp * s.band;
                    s.band += f * s.high;
                    const int tap = k == 0 ? tapL : tapR;
                    const float x = tap == kTapBand ? s.band : (tap == kTapHigh ? s.high : s.low);
                    out[k] = (shape ? tanhFast(x) : x) * g[k];
                }
                const float aL = out[0] < 0.0f ? -out[0] : out[0];
                const float aR = out[1] < 0.0f ? -out[1] : out[1];
                meterL_ = aL > meterL_ ? aL : meterL_;
                meterR_ = aR > meterR_ ? aR : meterR_;
                outL[j] += out[0];
                outR[j] += out[1];
            }

            meterL = meterL_;
            meterR = meterR_;
            for (int k = 0; k < 2; ++k) {
                v->phases[kCarrierLeft + k] = fractionOf(sd[k].carrierPhase);
                v->phases[kModulatorLeft + k] = fractionOf(sd[k].modPhase);
                v->prev[kCarrierLeft + k] = sd[k].carrierPrev;
                v->prev[kModulatorLeft + k] = sd[k].modPrev;
            }
            v->lowL = sd[0].low, v->bandL = sd[0].band, v->highL = sd[0].high;
            v->lowR = sd[1].low, v->bandR = sd[1].band, v->highR = sd[1].high;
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

    if (v->state == kVoiceSounding) {
        // Both sides: a right filter left to decay would run into denormals.
        v->lowL = settleState(v->lowL), v->bandL = settleState(v->bandL), v->highL = settleState(v->highL);
        v->lowR = settleState(v->lowR), v->bandR = settleState(v->bandR), v->highR = settleState(v->highR);
        v->gainL = settleState(v->gainL), v->gainR = settleState(v->gainR);
        v->cutoff = settleState(v->cutoff);
    }
}
