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

    // One stereo-linked sample: the gain (before make-up) for both sides.
    // Inline: the compressor's loop keeps the detector state in registers.
    double gainFor(double left, double right) {
        constexpr double kDbPerLog2 = 6.020599913279624;   // 20 log10(2)
        constexpr double kLog2PerDb = 0.16609640474436813;  // log2(10) / 20
        const double sq = left * left + right * right + kDcOffset;
        meanSquare = sq + window.coefficient * (meanSquare - sq);
        // sqrtsd itself: std::sqrt keeps a library call for negative input.
        const double rms = _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(meanSquare)));
        const double levelDb = kDbPerLog2 * fastLog2(rms + kDcOffset);
        double over = levelDb - thresholdDb;
        if (!(over > 0.0)) over = 0.0;
        over += kDcOffset;
        // Picked by index, not by a branch: near its balance the detector
        // switches between attack and release unpredictably.
        const double coefficients[2] = {release.coefficient, attack.coefficient};
        const double c = coefficients[over > envDb];
        envDb = over + c * (envDb - over);
        return fastExp2((envDb - kDcOffset) * (ratio - 1.0) * kLog2PerDb);
    }

    CTimeConstant window;
    double meanSquare;
};
