#pragma once
// Reduces the signal's resolution (bits) and holds each taken sample for
// `degrade` samples. Writes its outputs; ignores dry and wet.

#include <cstdint>

#include "dsp.h"

class CControl;

class CBitCrusher : public CDsp {
public:
    CBitCrusher();

    void setBits(int v) { bits = v; }
    void setDegrade(int v) { degrade = v; }
    int getBits() const { return bits; }
    int getDegrade() const { return degrade; }

    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onBitsChange(CControl* sender);
    void onDegradeChange(CControl* sender);

    int32_t bits;
    int32_t degrade;
    int32_t holdCount;
    float heldL, heldR;
};
