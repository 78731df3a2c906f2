#include "comp_detector.h"

#include <cmath>


void CTimeConstant::recompute() { coefficient = std::exp(-1000.0 / (time * sampleRate)); }

CAttackRelease::CAttackRelease(double attackMs, double releaseMs, double rate)
    : attack(attackMs, rate), release(releaseMs, rate) {}

void CAttackRelease::setSampleRate(double rate) {
    attack.setSampleRate(rate);
    release.setSampleRate(rate);
}

CCompDetector::CCompDetector(double attackMs, double releaseMs, double rate)
    : CAttackRelease(attackMs, releaseMs, rate), thresholdDb(0.0), ratio(1.0), makeUp(1.0), gainDb(0.0),
      envDb(kDcOffset), autoRatio(0), backupRatio(1.0) {}

void CCompDetector::setGain(double db) {
    gainDb = db;
    makeUp = std::pow(10.0, db / 20.0);
}

CRmsCompDetector::CRmsCompDetector(double attackMs, double releaseMs, double rate)
    : CCompDetector(attackMs, releaseMs, rate), window(5.0, rate), meanSquare(kDcOffset) {}

void CRmsCompDetector::setSampleRate(double rate) {
    CCompDetector::setSampleRate(rate);
    window.setSampleRate(rate);
}

void CRmsCompDetector::reset() {
    CCompDetector::reset();
    meanSquare = kDcOffset;
}
