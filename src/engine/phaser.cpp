#include "phaser.h"

#include "chorus.h"
#include "dsp_math.h"

namespace {
// Feedback is held just below unity so the loop always decays.
constexpr float kFeedbackScale = 0.998f;

// One channel's chain for one sample; returns the chain's output.
inline float phaserChain(float x, float a, float* s, int stages) {
    for (int k = 0; k < stages; ++k) {
        const float y = s[k] - a * x;
        s[k] = x + a * y;
        x = y;
    }
    return flushTiny(x);
}

inline float allpassCoefficient(float w) { return (1.0f - w) / (1.0f + w); }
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
    const double offset = wrapPhase(double(phase) * kDspTableSize / 360.0, kDspTableSize);
    const double step = lfoTableStep(sync, syncMul, syncDiv, tempo, frequency, sampleRate);
    const float* table = shape == 1 ? dspTriangleTable() : (shape == 2 ? dspSawTable() : dspSineTable());
    const int st = stages < 0 ? 0 : (stages > kMaxStages ? kMaxStages : stages);
    const float dr = dry, wt = wet;
    double lp = wrapPhase(lfoPhase, kDspTableSize);
    float ll = lastL, lr = lastR;
    for (int i = 0; i < n; ++i) {
        const float l = inL[i], r = inR[i];
        const float aL = allpassCoefficient(wMin + wSpan * table[wrapIndex(lp, kDspTableMask)]);
        lp += step;
        const float aR = allpassCoefficient(wMin + wSpan * table[wrapIndex(lp + offset, kDspTableMask)]);
        ll = phaserChain(fb * ll + l, aL, stateL, st);
        lr = phaserChain(fb * lr + r, aR, stateR, st);
        outL[i] = dr * l + wt * ll;
        outR[i] = dr * r + wt * lr;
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
