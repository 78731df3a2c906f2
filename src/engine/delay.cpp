#include "delay.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "dsp_math.h"

CDelay::CDelay()
    : sharedBuffers(0), feedback(0.5f), delayTimeLeft(200.0f), delayTimeRight(200.0f), sync(1),
      bufferL(nullptr), bufferR(nullptr), posL(0), posR(0), cross(0.0f), mulLeft(1), divLeft(1), mulRight(1),
      divRight(1) {
    name = "Delay";
    dry = 1.0f;
    wet = 0.5f;
}

CDelay::~CDelay() { freeOwnBuffers(); }

void CDelay::freeOwnBuffers() {
    if (!sharedBuffers) freeStereo(bufferL, bufferR);
    bufferL = bufferR = nullptr;
}

void CDelay::setDivLeft(int v) {
    if (v > 0) divLeft = v;
}

void CDelay::setDivRight(int v) {
    if (v > 0) divRight = v;
}

void CDelay::setEnabled(int on) {
    if (on && !sharedBuffers && !bufferL) allocStereo(bufferL, bufferR, kBufferFrames);
    enabled = on;
}

void CDelay::setSharedBuffers(float* left, float* right) {
    freeOwnBuffers();
    bufferL = left;
    bufferR = right;
    sharedBuffers = 1;
}

// Long fractions at slow tempos (or long times at high rates) would run
// past the buffers: lengths are held within 1..kBufferFrames.
int CDelay::lineLength(float ms, int mul, int div) const {
    double len;
    if (sync)
        len = std::floor(double(sampleRate) * mul * 60.0 / (double(div) * tempo));
    else
        len = std::floor(double(ms) * sampleRate * 0.001);
    if (!(len >= 1.0)) return 1;  // also NaN
    if (len > kBufferFrames) return kBufferFrames;
    return static_cast<int>(len);
}

int CDelay::lengthLeft() const { return lineLength(delayTimeLeft, mulLeft, divLeft); }
int CDelay::lengthRight() const { return lineLength(delayTimeRight, mulRight, divRight); }

void CDelay::process(float* inL, float* inR, float* outL, float* outR, int n) {
    float* bl = bufferL;
    float* br = bufferR;
    if (!bl || !br) return;
    const int dL = lengthLeft();
    const int dR = lengthRight();
    const float c = cross, fb = feedback, dr = dry, wt = wet;
    int pl = posL, pr = posR;
    // A line that shrank since the last block starts over at its beginning.
    if (pl >= dL || pl < 0) pl = 0;
    if (pr >= dR || pr < 0) pr = 0;
    for (int i = 0; i < n; ++i) {
        const float l = inL[i], r = inR[i];
        const float oldL = bl[pl];
        const float oldR = br[pr];
        bl[pl] = flushTiny(fb * (c * oldR + l + (1.0f - c) * oldL));
        br[pr] = flushTiny(fb * ((oldR + r) * (1.0f - c) + c * oldL));
        if (++pl >= dL) pl = 0;
        if (++pr >= dR) pr = 0;
        outL[i] += dr * l + wt * oldL;
        outR[i] += dr * r + wt * oldR;
    }
    posL = pl;
    posR = pr;
}
