/*
 * Asks an owned detector for one gain per sample and scales left and right by it alike, so the
 * stereo balance holds; settings and rate changes are passed on to that detector.
 */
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
    constexpr int kChunk = 256;
    const double makeUp = detector->makeUp;
    // The gains fit a fixed stack array, so nothing is allocated while processing: 600 frames run
    // as 256, 256 and 88.
    double gain[kChunk];
    for (int done = 0; done < n; done += kChunk) {
        const int len = n - done < kChunk ? n - done : kChunk;
        detector->gains(inL + done, inR + done, gain, len);
        for (int i = 0; i < len; ++i) {
            const double l = inL[done + i], r = inR[done + i];
            const double g = gain[i] * makeUp;
            outL[done + i] = static_cast<float>(l * g);
            outR[done + i] = static_cast<float>(r * g);
        }
    }
}
