#pragma once
// One band of the parametric equaliser: a stereo biquad (direct form I)
// after the Audio EQ Cookbook, computed in single precision.
//
// The setters run on the GUI (and for automation on the audio thread) while
// blocks filter. The filter never takes b0..a2 from another thread: each
// setter bumps a version, and the block that sees a new version computes
// its own whole set from the parameters (single words), so it never filters
// with half of one set and half of another.

#include <atomic>
#include <cstdint>

#include "dsp.h"

class CEqBand : public CDsp {
public:
    enum Type { LowShelf = 0, Peaking, HighShelf, LowPass, HighPass, BandPass, Notch };

    explicit CEqBand(int type);

    void setFrequency(float hz);  // clamped to 20..20000
    void setQ(float q);           // clamped to 0.1..12
    void setGain(float db);
    void setType(int t);
    void setSampleRate(float rate) override;
    float getFrequency() const { return frequency; }
    float getQ() const { return q; }
    float getGain() const { return gain; }
    int getType() const { return type; }

    // b0..a2 from the parameters (for the thread that set them, and views),
    // and a new version for the filter.
    void computeCoefficients();
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    float b0, b1, b2, a1, a2;  // already divided by a0
    std::atomic<uint32_t> version{0};
    uint32_t liveVersion = 0;  // the filter's
    float live[5] = {1, 0, 0, 0, 0};  // the set the filter uses
    float xL1, xL2, yL1, yL2;
    float xR1, xR2, yR1, yR2;
    int32_t power;  // the band's own switch, read by the owning channel
    int32_t type;
    float frequency;
    float gain;  // dB
    float q;
    int32_t ownerData[4];
};
