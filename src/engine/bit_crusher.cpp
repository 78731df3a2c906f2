#include "bit_crusher.h"

#include <cmath>

#include "dsp_math.h"

namespace {
// A float holds 24 significant bits, so more cannot reduce anything, and a
// steps value of 2^bits outside this range would turn samples into NaN.
constexpr int kMinBits = 0;
constexpr int kMaxBits = 24;
}

CBitCrusher::CBitCrusher() : bits(4), degrade(4), holdCount(0), heldL(0.0f), heldR(0.0f) {
    name = "Bit Crusher";
    dry = 1.0f;
    wet = 1.0f;
}

void CBitCrusher::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const int b = bits < kMinBits ? kMinBits : (bits > kMaxBits ? kMaxBits : bits);
    const float steps = std::ldexp(1.0f, b);
    const float invSteps = 1.0f / steps;  // exact: a power of two
    // A degrade of 1 or less (a file may hold any int) takes every sample.
    const int hold = degrade > 1 ? degrade - 1 : 0;
    int count = holdCount;
    float hl = heldL, hr = heldR;
    // Each held sample is rounded once, when it is taken.
    auto crush = [&](float v) { return fastFloor(v * steps + 0.5f) * invSteps; };
    float qL = crush(hl), qR = crush(hr);
    for (int i = 0; i < n; ++i) {
        if (count < hold) {
            ++count;
        } else {
            hl = inL[i];
            hr = inR[i];
            count = 0;
            qL = crush(hl);
            qR = crush(hr);
        }
        outL[i] = qL;
        outR[i] = qR;
    }
    holdCount = count;
    heldL = hl;
    heldR = hr;
}
