#include "dsp.h"

#include <cmath>
#include <new>

#include "dsp_math.h"

namespace {

struct WaveTables {
    float sine[kDspTableSize];
    float triangle[kDspTableSize];
    float saw[kDspTableSize];

    WaveTables() {
        const int half = kDspTableSize / 2;
        for (int i = 0; i < kDspTableSize; ++i) {
            sine[i] = static_cast<float>((std::sin(2.0 * kPi * i / kDspTableSize) + 1.0) / 2.0);
            triangle[i] = static_cast<float>(i < half ? double(i) / half : double(kDspTableSize - i) / half);
            saw[i] = static_cast<float>(double(i) / kDspTableSize);
        }
    }
};

// Filled once, on first use; the first CDsp constructor asks for it, so the
// audio thread never pays for it. Function-local statics are thread-safe.
const WaveTables& waveTables() {
    static const WaveTables tables;
    return tables;
}

}  // namespace

const float* dspSineTable() { return waveTables().sine; }
const float* dspTriangleTable() { return waveTables().triangle; }
const float* dspSawTable() { return waveTables().saw; }

CDsp::CDsp()
    : dry(1.0f), wet(1.0f), tempo(120.0f), sampleRate(44100.0f), scratchL(nullptr), scratchR(nullptr),
      enabled(0) {
    waveTables();
}

CDsp::~CDsp() { freeStereo(scratchL, scratchR); }

void CDsp::setBlockSize(int n) {
    freeStereo(scratchL, scratchR);
    if (n > 0) allocStereo(scratchL, scratchR, n);
}
