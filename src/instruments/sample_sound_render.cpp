// One voice of a sample sound (audio thread): the first zone read at a
// pitch-dependent speed with the audio file's cubic interpolation, looped or
// ended at the zone's end, then per side the state-variable filter and the
// gain ramp. Controls change once per step of at most 1 ms.
#include "sample_zone.h"
#include "sound.h"
#include "synth_layer.h"
#include "synth_math.h"
#include "synth_program.h"
#include "voice_control.h"

namespace {

// Speeds beyond these are held (the read's work area is sized for the
// fastest); eight octaves up and twenty down cover every real note.
constexpr double kMaxSpeed = 1024.0;
constexpr double kMinSpeed = 1.0 / 1048576.0;

enum { kStepOn = 0, kStepLoop = 1, kStepStop = 2 };

// Reads n frames at the voice's position and speed into its read pair, in
// pieces that fit the work area.
void readFrames(CSampleZone* z, CSynthVoice* v, int n, double speed) {
    int done = 0;
    const int room = v->scratchFloats / 2 - 6;  // frames of the work area
    int piece = static_cast<int>(room / speed);
    if (piece < 1) piece = 1;
    while (done < n) {
        const int k = n - done < piece ? n - done : piece;
        CAudioReadRequest r;
        r.count = k;
        r.left = v->readL + done;
        r.right = v->readR + done;
        r.position = v->position + done * speed;
        r.step = static_cast<float>(speed);
        r.scratch = v->scratch;
        z->read(r);
        done += k;
    }
}

// A float file may hold NaN or infinite samples: such a step reads as
// silence instead of breaking the filter and every effect after it.
void silenceIfBroken(float* l, float* r, int n) {
    float acc = 0.0f;
    for (int i = 0; i < n; ++i) acc += (l[i] - l[i]) + (r[i] - r[i]);
    if (acc == 0.0f) return;
    for (int i = 0; i < n; ++i) l[i] = r[i] = 0.0f;
}

}  // namespace

void CSampleSound::render(float* left, float* right, CSynthVoice* v, int count) {
    if (runVoiceTail(v, count)) return;
    CSampleZone* z = v->zone;
    if (!z || !z->loaded || !v->readL || !v->readR || !v->scratch ||
        v->scratchFloats < CAudioFile::scratchFloats(1, kMaxSpeed) || v->readFrames < 1) {
        v->state = kVoiceFree;  // nothing it could play
        return;
    }
    const int ms = voiceStepSamples(v);
    const float limit = voiceRampLimit(v);
    const float bend = layer && layer->prog ? layer->prog->bend : 0.0f;
    const double end = v->endFrame;

    int remaining = count;
    while (remaining > 0) {
        int n = remaining < ms ? remaining : ms;
        if (n > v->readFrames) n = v->readFrames;
        float* t = targets;
        t[0] = 0.0f;
        t[kTargetPitch] = static_cast<float>(bendRange) * bend;
        t[kTargetVolume] = volume * v->volumeFactor;
        t[kTargetPan] = pan + v->panOffset;
        t[kTargetCutoff] = cutoff * v->cutoffFactor;
        t[kTargetQ] = q;
        for (int i = kTargetOscFB; i < kTargetCount; ++i) t[i] = 0.0f;
        n = shortenVoiceStep(v, n);

        // The end, judged with the speed of the previous step.
        int step = kStepOn;
        if (v->position + n * v->speed >= end + 1.0) {
            const double room = (end - v->position) / v->speed;
            n = room >= 1.0 ? (room < n ? truncToInt(room) : n) : 0;
            step = z->loopOn == 1 && z->loopStart < v->endFrame ? kStepLoop : kStepStop;
            // A loop shorter than one step's travel: at least one sample per
            // pass, or the render would circle at the loop start for ever.
            if (step == kStepLoop && n == 0 && v->position == static_cast<double>(z->loopStart)) n = 1;
        }
        evaluateVoiceSources(v, this, n);

        if (n > 0) {
            int k = v->note == -1 ? 0 : v->note - z->rootKey;
            double speed = exp2Fast((double(v->pitch) - v->note + k + coarse + fine + t[kTargetPitch]) / 12.0) *
                           v->rateRatio;
            speed = clampD(speed, kMinSpeed, kMaxSpeed);
            speed = static_cast<float>(speed);  // the width the file read steps with
            v->speed = speed;

            const CVoiceStepControls c = voiceStepControls(t);
            const bool first = v->firstBlock != 0;
            const float sGainL = rampSlope(v->gainL, c.gainL, n, limit, first);
            const float sGainR = rampSlope(v->gainR, c.gainR, n, limit, first);
            const float sCut = rampSlope(v->cutoff, c.cutoff, n, limit, first);
            t[kTargetQ] = c.q;
            const float damp = 1.0f - c.q;

            readFrames(z, v, n, speed);
            v->position += n * speed;
            silenceIfBroken(v->readL, v->readR, n);

            const float* inL = v->readL;
            const float* inR = v->readR;
            float* outL = left + (count - remaining);
            float* outR = right + (count - remaining);
            float lowL = v->lowL, bandL = v->bandL, highL = v->highL;
            float lowR = v->lowR, bandR = v->bandR, highR = v->highR;
            const int tapL = v->tapL, tapR = v->tapR;
            const float gL0 = v->gainL, gR0 = v->gainR, cut0 = v->cutoff;
            float mL = meterL, mR = meterR;
            for (int j = 0; j < n; ++j) {
                const float fj = static_cast<float>(j);
                const float f = cut0 + sCut * fj;
                lowL += f * bandL;
                highL = inL[j] - lowL - damp * bandL;
                bandL += f * highL;
                lowR += f * bandR;
                highR = inR[j] - lowR - damp * bandR;
                bandR += f * highR;
                const float xL = tapL == kTapBand ? bandL : (tapL == kTapHigh ? highL : lowL);
                const float xR = tapR == kTapBand ? bandR : (tapR == kTapHigh ? highR : lowR);
                const float oL = xL * (gL0 + sGainL * fj);
                const float oR = xR * (gR0 + sGainR * fj);
                const float aL = oL < 0.0f ? -oL : oL;
                const float aR = oR < 0.0f ? -oR : oR;
                mL = aL > mL ? aL : mL;
                mR = aR > mR ? aR : mR;
                outL[j] += oL;
                outR[j] += oR;
            }
            meterL = mL;
            meterR = mR;
            v->lowL = lowL, v->bandL = bandL, v->highL = highL;
            v->lowR = lowR, v->bandR = bandR, v->highR = highR;
            const float fn = static_cast<float>(n);
            v->gainL += fn * sGainL;
            v->gainR += fn * sGainR;
            v->cutoff += fn * sCut;
            v->firstBlock = 0;
        }

        if (step == kStepStop) {
            v->state = kVoiceFree;  // at once, no tail
            break;
        }
        if (step == kStepLoop) v->position = z->loopStart;
        advanceVoice(v, n);
        remaining -= n;
    }

    if (meterL > peakL) peakL = meterL;
    if (meterR > peakR) peakR = meterR;
    if (meterL > 1.0f) meterL = 1.0f;
    if (meterR > 1.0f) meterR = 1.0f;
    if (v->state == kVoiceSounding) {
        v->lowL = settleState(v->lowL), v->bandL = settleState(v->bandL), v->highL = settleState(v->highL);
        v->lowR = settleState(v->lowR), v->bandR = settleState(v->bandR), v->highR = settleState(v->highR);
        v->gainL = settleState(v->gainL), v->gainR = settleState(v->gainR);
        v->cutoff = settleState(v->cutoff);
    }
}
