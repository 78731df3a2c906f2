#include "compressor.h"

CCompressor::CCompressor() : detector(new CRmsCompDetector(10.0, 100.0, 44100.0)) {
    name = "Compressor";
    dry = 1.0f;
    wet = 1.0f;
    detector->reset();
    detector->setSampleRate(44100.0);
    detector->setThreshold(-20.0);
    detector->setRatio(0.3);
    detector->setWindow(5.0);
    detector->setGain(6.0);
}

CCompressor::~CCompressor() { delete detector; }

void CCompressor::setSampleRate(float rate) {
    sampleRate = rate;
    detector->setSampleRate(rate);
}

void CCompressor::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const double makeUp = detector->makeUp;
    for (int i = 0; i < n; ++i) {
        const double l = inL[i], r = inR[i];
        const double g = detector->gainFor(l, r) * makeUp;
        outL[i] = static_cast<float>(l * g);
        outR[i] = static_cast<float>(r * g);
    }
}
