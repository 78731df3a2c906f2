#pragma once
// Level detection of the compressor, in double precision: one-pole time
// constants, attack/release smoothing and the RMS detector.

#include <cmath>

#include "dsp_math.h"

class CTimeConstant {
public:
    CTimeConstant(double ms = 10.0, double rate = 44100.0) : sampleRate(rate), time(ms) { recompute(); }
    virtual ~CTimeConstant() {}
    virtual void setTime(double ms) {
        time = ms;
        recompute();
    }
    virtual double getTime() const { return time; }
    virtual void setSampleRate(double rate) {
        sampleRate = rate;
        recompute();
    }
    virtual double getSampleRate() const { return sampleRate; }
    virtual void recompute();

    double sampleRate;
    double time;  // ms
    double coefficient;
};

class CAttackRelease {
public:
    CAttackRelease(double attackMs, double releaseMs, double rate);
    virtual ~CAttackRelease() {}
    virtual void setAttack(double ms) { attack.setTime(ms); }
    virtual double getAttack() const { return attack.getTime(); }
    virtual void setRelease(double ms) { release.setTime(ms); }
    virtual double getRelease() const { return release.getTime(); }
    virtual void setSampleRate(double rate);
    virtual double getSampleRate() const { return attack.getSampleRate(); }

    CTimeConstant attack;
    CTimeConstant release;
};

class CCompDetector : public CAttackRelease {
public:
    CCompDetector(double attackMs, double releaseMs, double rate);
    virtual void setThreshold(double db) { thresholdDb = db; }
    virtual void setRatio(double slope) { ratio = slope; }
    virtual void setGain(double db);
    virtual void setAutoRatio(int on) { autoRatio = on; }
    virtual double getThreshold() const { return thresholdDb; }
    virtual double getRatio() const { return ratio; }
    virtual double getGain() const { return gainDb; }
    virtual int getAutoRatio() const { return autoRatio; }
    virtual void reset() { envDb = kDcOffset; }

    // Keeps logarithms and divisions away from exact zeros.
    static constexpr double kDcOffset = 1e-25;

    double thresholdDb;
    double ratio;  // slope 1/R of an R:1 ratio
    double makeUp; // linear
    double gainDb;
    double envDb;  // smoothed level above the threshold
    int autoRatio; // never set by the program: stays off
    double backupRatio;
};

class CRmsCompDetector : public CCompDetector {
public:
    CRmsCompDetector(double attackMs, double releaseMs, double rate);
    void setSampleRate(double rate) override;
    void reset() override;
    void setWindow(double ms) { window.setTime(ms); }
    double getWindow() const { return window.getTime(); }

    // The stereo-linked gains (before make-up) of n samples, one for both
    // sides each. The mean square and the attack/release smoothing run
    // sample by sample; the logarithms and powers two at a time.
    void gains(const float* left, const float* right, double* gain, int n);

    CTimeConstant window;
    double meanSquare;
};
