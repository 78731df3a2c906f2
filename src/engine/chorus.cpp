#include "chorus.h"

#include <algorithm>
#include <new>

#include "dsp_math.h"

namespace {
constexpr int kLineMask = CChorus::kLineSize - 1;

// The line read D + 1 - dep x lfo samples behind pos, linearly interpolated.
inline float chorusTap(const float* buf, int pos, double lfo, double D, double dep) {
    const double p = pos - D - 1.0 + dep * lfo;
    // Floor, not truncation: a read point behind the line's start still
    // interpolates between its own two neighbours.
    // p lies within a line's length either side of zero: int32 holds it.
    const double fk = fastFloor(p);
    const int k = truncToInt32(fk) & kLineMask;
    const float f = static_cast<float>(p - fk);
    const float a = buf[k];
    return a + f * (buf[(k + 1) & kLineMask] - a);
}

inline double clampSpan(double v, double lo, double hi) { return !(v >= lo) ? lo : (v > hi ? hi : v); }
}

CChorus::CChorus()
    : lfoPhase(0.0), posL(0), posR(0), bufferL(nullptr), bufferR(nullptr), frequency(3.0f), delay(20.0f),
      depth(0.1f), phase(90.0f), feedback(0.0f), sync(0), shape(0.0f), syncMul(1), syncDiv(1) {
    name = "Chorus";
    dry = 0.5f;
    wet = 0.5f;
}

CChorus::~CChorus() { freeStereo(bufferL, bufferR); }

void CChorus::setEnabled(int on) {
    if (on && !bufferL) allocStereo(bufferL, bufferR, kLineSize);
    enabled = on;
}

void CChorus::reset() {
    if (bufferL) std::fill(bufferL, bufferL + kLineSize, 0.0f);
    if (bufferR) std::fill(bufferR, bufferR + kLineSize, 0.0f);
}

void CChorus::process(float* inL, float* inR, float* outL, float* outR, int n) {
    const float dr = dry, wt = wet;
    if (!bufferL || !bufferR) {
        // Never switched on: no lines yet, so the effect part is silent.
        for (int i = 0; i < n; ++i) {
            outL[i] = dr * inL[i];
            outR[i] = dr * inR[i];
        }
        return;
    }
    const float* table = shape == 1.0f ? dspTriangleTable() : dspSineTable();
    const double step = lfoTableStep(sync, syncMul, syncDiv, tempo, frequency, sampleRate);
    // The line holds 65,536 samples: longer delays or swings cannot be read.
    const double span = kLineSize - 2;
    const double D = clampSpan(double(delay) * sampleRate * 0.001, 0.0, span);
    const double offset = wrapPhase(double(phase) * kDspTableSize / 360.0, kDspTableSize);
    const double dep = clampSpan(double(depth) * D, -span, span);
    const float fb = feedback;
    double lp = wrapPhase(lfoPhase, kDspTableSize);
    int pl = posL & kLineMask, pr = posR & kLineMask;
    float* bl = bufferL;
    float* br = bufferR;
    for (int i = 0; i < n; ++i) {
        const float l = inL[i], r = inR[i];
        const float vl = chorusTap(bl, pl, table[wrapIndex(lp, kDspTableMask)], D, dep);
        const float vr = chorusTap(br, pr, table[wrapIndex(lp + offset, kDspTableMask)], D, dep);
        bl[pl] = flushTiny(fb * vl + l);
        br[pr] = flushTiny(fb * vr + r);
        outL[i] = wt * vl + dr * l;
        outR[i] = wt * vr + dr * r;
        pl = (pl + 1) & kLineMask;
        pr = (pr + 1) & kLineMask;
        lp += step;
    }
    posL = pl;
    posR = pr;
    lfoPhase = wrapPhase(lp, kDspTableSize);
}
