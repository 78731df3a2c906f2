#pragma once
// The built-in stereo chorus: each side reads its own 65,536-sample line at
// a delay swept by an LFO (the right one a set phase ahead), with feedback.
// Writes its outputs: dry x input + wet x effect.

#include <cstdint>

#include "dsp.h"
#include "dsp_math.h"

class CControl;

class CChorus : public CDsp {
public:
    static constexpr int kLineSize = 65536;

    CChorus();
    ~CChorus() override;

    void setFrequency(float hz) { frequency = hz; }
    void setDelay(float ms) { delay = ms; }
    void setDepth(float v) { depth = v; }
    void setPhase(float degrees) { phase = degrees; }
    void setFeedback(float v) { feedback = v; }
    float getFrequency() const { return frequency; }
    float getDelay() const { return delay; }
    float getDepth() const { return depth; }
    float getPhase() const { return phase; }
    float getFeedback() const { return feedback; }

    void setEnabled(int on) override;
    void reset() override;
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onDelayChange(CControl* sender);     // ms
    void onDepthChange(CControl* sender);     // x 0.01
    void onRateChange(CControl* sender);      // Hz x 0.1
    void onPhaseChange(CControl* sender);     // degrees
    void onFeedbackChange(CControl* sender);  // x 0.01

    double lfoPhase;  // table entries, 0..131072
    int32_t posL, posR;
    float* bufferL;  // kLineSize + 1: the last mirrors the first
    float* bufferR;
    float frequency;  // Hz
    float delay;      // ms
    float depth;      // 0..1
    float phase;      // right LFO offset, degrees
    float feedback;   // -1..1
    int32_t sync;
    float shape;  // 0 sine, 1 triangle
    int32_t syncMul, syncDiv;
};

// LFO step in table entries per sample: synced to a period of mul/div
// quarter notes, or free at hz. Inline: on the 32-bit build a double
// returned from a call passes through the x87 stack.
inline double lfoTableStep(int sync, int mul, int div, float tempo, float hz, float sampleRate) {
    double step;
    if (sync)
        step = double(div) * kDspTableSize * tempo / (double(mul) * sampleRate * 60.0);
    else
        step = double(kDspTableSize) * hz / sampleRate;
    // A zero multiplier or a broken rate would give no usable step.
    return finiteOrZero(step);
}
