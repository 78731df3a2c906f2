#pragma once
// Stereo-linked RMS compressor: one gain for both sides from the RMS of the
// summed squares, smoothed above the threshold with attack and release,
// then make-up gain. Writes its outputs; ignores dry and wet.

#include "comp_detector.h"
#include "dsp.h"

class CControl;

class CCompressor : public CDsp {
public:
    CCompressor();
    ~CCompressor() override;

    void setThreshold(float db) { detector->setThreshold(db); }
    void setRatio(float slope) { detector->setRatio(slope); }
    void setAttack(float ms) { detector->setAttack(ms); }
    void setRelease(float ms) { detector->setRelease(ms); }
    void setGain(float db) { detector->setGain(db); }
    double getThreshold() const { return detector->getThreshold(); }
    double getRatio() const { return detector->getRatio(); }
    double getAttack() const { return detector->getAttack(); }
    double getRelease() const { return detector->getRelease(); }
    double getGain() const { return detector->getGain(); }

    void setSampleRate(float rate) override;
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onThresholdChange(CControl* sender);  // dB
    void onRatioChange(CControl* sender);      // slope 1 / value
    void onAttackChange(CControl* sender);     // ms
    void onReleaseChange(CControl* sender);    // ms
    void onGainChange(CControl* sender);       // dB

    CRmsCompDetector* detector;
};
