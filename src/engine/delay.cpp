#include "delay.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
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
    const __m128 cV = _mm_set1_ps(c), fbV = _mm_set1_ps(fb), drV = _mm_set1_ps(dr), wtV = _mm_set1_ps(wt);
    const __m128 oneMinusC = _mm_set1_ps(1.0f - c);
    const __m128 absMask = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)), tiny = _mm_set1_ps(kDenormalLimit);
    auto flush = [&](__m128 v) { return _mm_and_ps(v, _mm_cmpnlt_ps(_mm_and_ps(v, absMask), tiny)); };
    // Lines that share no memory (as allocated) may go four at a time.
    const int wide = bl + dL <= br || br + dR <= bl ? 4 : n + 1;
    int i = 0;
    while (i < n) {
        // Four at a time while neither line wraps within them: each reads a
        // slot before writing it, and four distinct slots do not meet. The
        // same operations as the sample loop below.
        for (; i + wide <= n && pl + 4 <= dL && pr + 4 <= dR; i += 4, pl += 4, pr += 4) {
            const __m128 l = _mm_loadu_ps(inL + i), r = _mm_loadu_ps(inR + i);
            const __m128 oldL = _mm_loadu_ps(bl + pl), oldR = _mm_loadu_ps(br + pr);
            _mm_storeu_ps(bl + pl, flush(_mm_mul_ps(fbV, _mm_add_ps(_mm_add_ps(_mm_mul_ps(cV, oldR), l),
                                                                     _mm_mul_ps(oneMinusC, oldL)))));
            _mm_storeu_ps(br + pr, flush(_mm_mul_ps(fbV, _mm_add_ps(_mm_mul_ps(_mm_add_ps(oldR, r), oneMinusC),
                                                                     _mm_mul_ps(cV, oldL)))));
            _mm_storeu_ps(outL + i, _mm_add_ps(_mm_loadu_ps(outL + i), _mm_add_ps(_mm_mul_ps(drV, l), _mm_mul_ps(wtV, oldL))));
            _mm_storeu_ps(outR + i, _mm_add_ps(_mm_loadu_ps(outR + i), _mm_add_ps(_mm_mul_ps(drV, r), _mm_mul_ps(wtV, oldR))));
        }
        if (pl >= dL) pl = 0;
        if (pr >= dR) pr = 0;
        if (i >= n) break;
        const float l = inL[i], r = inR[i];
        const float oldL = bl[pl];
        const float oldR = br[pr];
        bl[pl] = flushTiny(fb * (c * oldR + l + (1.0f - c) * oldL));
        br[pr] = flushTiny(fb * ((oldR + r) * (1.0f - c) + c * oldL));
        if (++pl >= dL) pl = 0;
        if (++pr >= dR) pr = 0;
        outL[i] += dr * l + wt * oldL;
        outR[i] += dr * r + wt * oldR;
        ++i;
    }
    posL = pl;
    posR = pr;
}
