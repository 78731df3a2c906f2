/*
 * Filters a stereo block sample by sample while the cutoff moves in a straight line towards its
 * latest requested value. process starts a pending glide, cuts the block where the glide ends and
 * hands each piece to the run variant for the chosen output. The low and band states and the
 * current cutoff carry over between pieces and blocks, so the signal continues without a seam.
 */
#include "filter_effect.h"

#include "dsp_math.h"

namespace {
// Written as a negated comparison so that NaN also becomes 0.
inline float clampUnit(float v) { return !(v >= 0.0f) ? 0.0f : (v > 1.0f ? 1.0f : v); }
}

CFilter::CFilter()
    : lowL(0), lowR(0), bandL(0), bandR(0), highL(0), highR(0), type(LowPass), q(0.0f), cutoffTarget(1.0f),
      cutoffRequested(1.0f), cutoff(1.0f), cutoffStep(0.0f), glideLeft(0) {
    name = "Filter";
    dry = 1.0f;
    wet = 1.0f;
}

void CFilter::startGlide(float value) {
    // Starts from the current cutoff, even in mid-glide, so there is no jump. From 1.0 to 0.4 the
    // step is -0.002 a sample.
    cutoffStep = (value - cutoff) / kGlideSamples;
    glideLeft = kGlideSamples;
    cutoffTarget = value;
}

void CFilter::setCutoff(float value) {
    cutoffRequested = value;
    if (value != cutoffTarget) startGlide(value);
}

void CFilter::setEnabled(int on) {
    if (on) lowL = lowR = bandL = bandR = highL = highR = 0.0f;
    enabled = on;
}

template <int kType>
void CFilter::run(const float* inL, const float* inR, float* outL, float* outR, int n, float d) {
    float ll = lowL, lr = lowR, bl = bandL, br = bandR, hl = highL, hr = highR;
    float c = cutoff;
    const float dc = cutoffStep;
    for (int i = 0; i < n; ++i) {
        // Held in 0..1: beyond it the filter would no longer be stable.
        const float cc = clampUnit(c);
        const float F = cc * cc;
        // The order matters: low takes the previous band value, high the new low, and band the new
        // high.
        ll += F * bl;
        hl = inL[i] - ll - d * bl;
        bl += F * hl;
        lr += F * br;
        hr = inR[i] - lr - d * br;
        br += F * hr;
        outL[i] = kType == BandPass ? bl : (kType == HighPass ? hl : ll);
        outR[i] = kType == BandPass ? br : (kType == HighPass ? hr : lr);
        c += dc;
    }
    cutoff = c;
    lowL = ll;
    lowR = lr;
    bandL = bl;
    bandR = br;
    highL = hl;
    highR = hr;
}

void CFilter::process(float* inL, float* inR, float* outL, float* outR, int n) {
    if (cutoffRequested != cutoffTarget) startGlide(cutoffRequested);
    // Damping from q, which is held within 0..1 for the same reason.
    const float d = 1.0f - 0.99f * clampUnit(q);
    int done = 0;
    while (done < n) {
        int len = n - done;
        // With 300 glide samples left, a block of 512 runs as 300 and then 212 at a fixed cutoff.
        if (glideLeft > 0 && len > glideLeft) len = glideLeft;
        if (type == BandPass)
            run<BandPass>(inL + done, inR + done, outL + done, outR + done, len, d);
        else if (type == HighPass)
            run<HighPass>(inL + done, inR + done, outL + done, outR + done, len, d);
        else
            run<LowPass>(inL + done, inR + done, outL + done, outR + done, len, d);
        if (glideLeft > 0) {
            glideLeft -= len;
            if (glideLeft <= 0) {
                glideLeft = 0;
                cutoffStep = 0.0f;
                // Lands exactly on the request, dropping the rounding error summed over the steps.
                cutoff = cutoffRequested;
            }
        }
        done += len;
    }
    lowL = flushTiny(lowL);
    lowR = flushTiny(lowR);
    bandL = flushTiny(bandL);
    bandR = flushTiny(bandR);
}
