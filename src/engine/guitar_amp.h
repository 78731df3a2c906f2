#pragma once
// The guitar-amplifier effect: a noise gate in front of one of three
// amplifier models ("Clean", "Crunch", "Dirty"). Writes its outputs;
// ignores dry and wet.

#include <cstdint>

#include "amp_model.h"
#include "dsp.h"

class CControl;

class CGuitarAmp : public CDsp {
public:
    static constexpr int kChannels = 3;

    CGuitarAmp();
    ~CGuitarAmp() override;

    void setSampleRate(float rate) override;
    // The gate works in place: it also silences the caller's input samples.
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    void setChannel(int c) { channel = c; }
    int getChannel() const { return channel; }
    void setGateThreshold(float v) { gateThreshold = v; }
    float getGateThreshold() const { return gateThreshold; }
    void setModelParam(int model, int index, float value);
    float getModelParam(int model, int index) const;

    // Effect panel handlers (effect_panels/): parameter i of one model to
    // the sender's integer value x 0.01.
    void onCleanParam0(CControl* sender);
    void onCleanParam1(CControl* sender);
    void onCleanParam2(CControl* sender);
    void onCleanParam3(CControl* sender);
    void onCrunchParam0(CControl* sender);
    void onCrunchParam1(CControl* sender);
    void onCrunchParam2(CControl* sender);
    void onCrunchParam3(CControl* sender);
    void onCrunchParam4(CControl* sender);
    void onDirtyParam0(CControl* sender);
    void onDirtyParam1(CControl* sender);
    void onDirtyParam2(CControl* sender);
    void onDirtyParam3(CControl* sender);
    void onDirtyParam4(CControl* sender);
    void onDirtyParam5(CControl* sender);

    AmpModel* models[kChannels];
    int32_t channel;  // 0 clean, 1 crunch, 2 dirty
    float gateThreshold;
};
