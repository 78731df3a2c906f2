#pragma once
// A resonant state-variable filter (low-, band- or high-pass) whose cutoff
// glides to a new value over 300 samples. Writes its outputs; ignores dry
// and wet.

#include <cstdint>

#include "dsp.h"

class CControl;

class CFilter : public CDsp {
public:
    // Any other type gives the low-pass output.
    enum Type { LowPass = 0, BandPass = 1, HighPass = 2 };
    static constexpr int kGlideSamples = 300;

    CFilter();

    void setType(int t) { type = t; }
    void setQ(float v) { q = v; }
    int getType() const { return type; }
    float getQ() const { return q; }
    void setCutoff(float value);  // 0..1, relative
    float getCutoff() const { return cutoffRequested; }

    void setEnabled(int on) override;
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Effect panel handlers (effect_panels/): the list's selected index, or
    // the sender's integer value x 0.01.
    void onTypeChange(CControl* sender);
    void onCutoffChange(CControl* sender);
    void onQChange(CControl* sender);

    float lowL, lowR, bandL, bandR, highL, highR;
    int32_t type;
    float q;  // 0..1
    float cutoffTarget, cutoffRequested, cutoff;
    float cutoffStep;
    int32_t glideLeft;

private:
    void startGlide(float value);
    template <int kType>
    void run(const float* inL, const float* inR, float* outL, float* outR, int n, float d);
};
