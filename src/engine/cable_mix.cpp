// Audio thread: the cable's mix into its target pin and the delay ring.
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"

namespace {

// The mix loops below take the absolute value of each sum up to twice, once to compare and once to
// keep.
inline float absf(float x) { return x < 0 ? -x : x; }

}  // namespace

void CLatencyDelay::process(const float* inL, const float* inR, float* outL, float* outR, int n) {
    if (delaySamples <= 0) {
        if (outL != inL)
            for (int i = 0; i < n; ++i) outL[i] = inL[i];
        if (outR != inR)
            for (int i = 0; i < n; ++i) outR[i] = inR[i];
        return;
    }
    // Each input sample is stored d slots ahead of the read point before the output slot is
    // written, so out may be the input. With readIndex 32760 and d 100, sample 0 goes to slot
    // 32860 & 32767 = 92, which is read at i = 100. d has to stay below 32768, since a full ring
    // length would mask back onto the slot being read.
    const int r = readIndex, d = delaySamples;
    for (int i = 0; i < n; ++i) {
        left[(r + i + d) & kDelayRingMask] = inL[i];
        right[(r + i + d) & kDelayRingMask] = inR[i];
        outL[i] = left[(r + i) & kDelayRingMask];
        outR[i] = right[(r + i) & kDelayRingMask];
    }
    readIndex = (r + n) & kDelayRingMask;
}

bool CAudioCable::isLive() const {
    return targetPin && sourceChannel && !targetPin->removalMark && !sourceChannel->removalMark &&
           targetPin->bufferL && sourceChannel->bufferL;
}

void CAudioCable::mix(int frames) {
    if (!isLive()) return;
    // The count is cut to the shorter buffer first, so the ring's read index below moves on by the
    // samples really mixed.
    if (frames > targetPin->bufferFrames) frames = targetPin->bufferFrames;
    if (frames > sourceChannel->bufferFrames) frames = sourceChannel->bufferFrames;
    CAudioInPin* p = targetPin;
    const float* cl = sourceChannel->bufferL;
    const float* cr = sourceChannel->bufferR;
    float* pl = p->bufferL;
    float* pr = p->bufferR;
    float peakL = 0.0f, peakR = 0.0f;
    const int d = delay->delaySamples;
    if (d <= 0) {
        for (int i = 0; i < frames; ++i) {
            pl[i] += cl[i];
            // The peak is taken after the addition, so it includes what other cables have already
            // added to this pin.
            if (absf(pl[i]) > peakL) peakL = absf(pl[i]);
            pr[i] += cr[i];
            if (absf(pr[i]) > peakR) peakR = absf(pr[i]);
        }
    } else {
        float* ringL = delay->left;
        float* ringR = delay->right;
        const int r = delay->readIndex;
        for (int i = 0; i < frames; ++i) {
            ringL[(r + i + d) & kDelayRingMask] = cl[i];
            pl[i] += ringL[(r + i) & kDelayRingMask];
            if (absf(pl[i]) > peakL) peakL = absf(pl[i]);
            ringR[(r + i + d) & kDelayRingMask] = cr[i];
            pr[i] += ringR[(r + i) & kDelayRingMask];
            if (absf(pr[i]) > peakR) peakR = absf(pr[i]);
        }
        delay->readIndex = (r + frames) & kDelayRingMask;
    }
    // The holds get the true sum peak and the meters one capped at 1: a sum of 1.4 raises the
    // holds with 1.4 and the peaks with 1.0.
    p->holdL.raise(peakL);
    p->holdR.raise(peakR);
    p->peakL.raise(peakL > 1.0f ? 1.0f : peakL);
    p->peakR.raise(peakR > 1.0f ? 1.0f : peakR);
}
