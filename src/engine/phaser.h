#pragma once
// The built-in stereo phaser: per side six first-order allpass stages whose
// common coefficient an LFO sweeps between two frequencies, with feedback
// from the chain's output. Writes its outputs: dry x input + wet x effect.

#include <cstdint>

#include "dsp.h"

class CControl;

class CPhaser : public CDsp {
public:
    static constexpr int kMaxStages = 16;

    CPhaser();

    void setFrequency(float hz) { frequency = hz; }
    void setPhase(float degrees) { phase = degrees; }
    void setFeedback(float v) { feedback = v; }
    void setRangeMin(float hz) { rangeMin = hz; }
    void setRangeMax(float hz) { rangeMax = hz; }
    float getFrequency() const { return frequency; }
    float getPhase() const { return phase; }
    float getFeedback() const { return feedback; }
    float getRangeMin() const { return rangeMin; }
    float getRangeMax() const { return rangeMax; }

    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onRateChange(CControl* sender);      // Hz x 0.01
    void onFeedbackChange(CControl* sender);  // x 0.01
    void onPhaseChange(CControl* sender);     // degrees
    void onLowChange(CControl* sender);       // rangeMin, Hz
    void onHighChange(CControl* sender);      // rangeMax, Hz

    float frequency;  // LFO rate, Hz
    float phase;      // right LFO offset, degrees
    float feedback;   // -1..1
    float rangeMin;   // Hz
    float rangeMax;   // Hz
    int32_t stages;
    int32_t sync;
    int32_t shape;  // 0 sine, 1 triangle, 2 saw
    int32_t syncMul, syncDiv;
    double lfoPhase;  // table entries
    float lastL, lastR;
    float stateL[kMaxStages];
    float stateR[kMaxStages];
};
