#pragma once
// Base of every built-in signal processor (EQ band, the rack's effects, the
// synthesizer's program and sound effects). Runs on the audio thread;
// parameters are single 32-bit values written by the GUI thread.

#include <cstdint>

#include "framework/base/base_object.h"

class CControl;

// Entries of each shared LFO table; every table holds values in 0..1.
constexpr int kDspTableSize = 131072;
constexpr int kDspTableMask = kDspTableSize - 1;

const float* dspSineTable();      // (sin(2 pi i / N) + 1) / 2
const float* dspTriangleTable();  // rises over the first half, falls over the second
const float* dspSawTable();       // i / N

// Effect kinds: the CBase type of a built-in effect, set by whoever creates
// it (the rack, the synthesizer's programs and sounds); the effect strips
// build their boxes by it.
enum {
    effectDelay = 0,
    effectReverb = 1,
    effectChorus = 2,
    effectPhaser = 3,
    effectBitCrusher = 4,
    effectFilter = 5,
    effectCompressor = 6,
    effectGuitarAmp = 7,
};

class CDsp : public CBase {
public:
    CDsp();
    ~CDsp() override;
    CDsp(const CDsp&) = delete;
    CDsp& operator=(const CDsp&) = delete;

    virtual void setSampleRate(float rate) { sampleRate = rate; }
    virtual void setBlockSize(int n);
    virtual void process(float* inL, float* inR, float* outL, float* outR, int n) {}
    virtual void setEnabled(int on) { enabled = on; }
    virtual void reset() {}

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onPowerClick(CControl* sender);
    void onDryChange(CControl* sender);  // x 0.01
    void onWetChange(CControl* sender);  // x 0.01

    float getDry() const { return dry; }
    float getWet() const { return wet; }
    void setDry(float v) { dry = v; }
    void setWet(float v) { wet = v; }

    float dry;
    float wet;
    float tempo;       // BPM, written by the owner before each process call
    float sampleRate;
    float* scratchL;   // blockSize floats each, owned; null until sized
    float* scratchR;
    int32_t enabled;
};
