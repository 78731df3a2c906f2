#include "reverb.h"

#include <cmath>

#include "dsp_math.h"

namespace {
constexpr int kLineLengths[CReverb::kLines] = {601, 691, 773, 839, 919, 997, 1061, 1093, 1129, 1151, 1171, 1187};
constexpr int kPreDelaySamples = 48000;
constexpr int kMaxPreDelayMs = 250;
constexpr int kMinSizeMs = 1000;
constexpr double kLfoHz = 2.0;
constexpr float kOutScale = 0.167f;
// High-frequency reverberation time relative to the size.
constexpr double kHighRatio = 0.41666666;
constexpr double kSleepSeconds = 2.0;  // the same sleep time as the plug-in host's
}

CReverb::CReverb()
    : state(Asleep), silentFrames(0), size(4000), preDelay(20), preDelayLine(kPreDelaySamples) {
    name = "Reverb";
    dry = 1.0f;
    wet = 0.2f;
    for (int i = 0; i < kLines; ++i) {
        delays[i] = kLineLengths[i];
        signL[i] = (i % 2 == 0) ? 1.0f : -1.0f;
        signR[i] = (i % 4 < 2) ? 1.0f : -1.0f;
    }
    for (int i = 0; i < kModLines; ++i)
        modLines[i] = new CModDelayLine(delays[i], i * 45.0 / 360.0, kLfoHz / sampleRate);
    for (int i = kModLines; i < kLines; ++i) lines[i - kModLines] = new CDelayLine(delays[i]);
    setSize(4000);
}

CReverb::~CReverb() {
    for (CModDelayLine* l : modLines) delete l;
    for (CDelayLine* l : lines) delete l;
}

void CReverb::setPreDelay(int ms) { preDelay = ms < 0 ? 0 : (ms > kMaxPreDelayMs ? kMaxPreDelayMs : ms); }

void CReverb::setSize(int ms) {
    size = ms < kMinSizeMs ? kMinSizeMs : ms;
    computeDecay();
}

void CReverb::setSizeTruncated(int ms) { setSize(ms / 1000 * 1000); }

// Rate changes keep the reverberation time and the 2 Hz modulation: both are
// defined in seconds, while the line lengths are fixed in samples.
void CReverb::setSampleRate(float rate) {
    sampleRate = rate;
    for (CModDelayLine* l : modLines) l->lfoIncrement = kLfoHz / rate;
    computeDecay();
}

void CReverb::computeDecay() {
    const double T = size * 0.001;
    const double K = 1.0 - 1.0 / (kHighRatio * kHighRatio);
    for (int i = 0; i < kLines; ++i) {
        // The gain that decays 60 dB in T seconds over this line's length.
        const double g = std::pow(10.0, -3.0 * delays[i] / (T * sampleRate));
        const double c = std::log(g) * K * 0.25;
        decay[i].b0 = static_cast<float>(g * (1.0 - c));
        decay[i].a = static_cast<float>(-c);
    }
}

void CReverb::setEnabled(int on) {
    if (!on) clear();
    enabled = on;
}

void CReverb::clear() {
    for (CModDelayLine* l : modLines) l->clearModulated();
    for (CDelayLine* l : lines) l->clear();
    preDelayLine.clear();
    for (CDecayFilter& d : decay) d.clear();
}

void CReverb::process(float* inL, float* inR, float* outL, float* outR, int n) {
    if (state == Asleep) {
        float energy = 0.0f;
        for (int i = 0; i < n; ++i) energy += inL[i] * inL[i] + inR[i] * inR[i];
        if (!(energy > kDenormalLimit)) return;
        state = Running;
        silentFrames = 0;
    }
    int p = static_cast<int>(preDelay * sampleRate * 0.001f);
    if (p < 0) p = 0;
    if (p > kPreDelaySamples) p = kPreDelaySamples;

    float b0[kLines], a[kLines], st[kLines];
    for (int j = 0; j < kLines; ++j) {
        b0[j] = decay[j].b0;
        a[j] = decay[j].a;
        st[j] = decay[j].state;
    }
    const float wetScale = kOutScale * wet;
    const float dryScale = dry;
    float energy = 0.0f;
    for (int i = 0; i < n; ++i) {
        const float x = (inL[i] + inR[i]) * 0.5f;
        preDelayLine.write(x);
        const float w = preDelayLine.sampleBack(p + 1);

        float v[kLines];
        for (int j = 0; j < kModLines; ++j) v[j] = modLines[j]->readModulated();
        for (int j = kModLines; j < kLines; ++j) v[j] = lines[j - kModLines]->read();

        float y[kLines];
        float accL = x, accR = x, sum = 0.0f;
        for (int j = 0; j < kLines; ++j) {
            float yj = b0[j] * v[j] - a[j] * st[j];
            yj = flushTiny(yj);
            st[j] = yj;
            y[j] = yj;
            sum += yj;
            accL += signL[j] * yj;
            accR += signR[j] * yj;
        }
        // Householder mix with a rotation: each line hears its neighbour.
        const float m = -sum / 6.0f;
        for (int j = 0; j < kModLines; ++j) modLines[j]->write(w + y[(j + 1) % kLines] + m);
        for (int j = kModLines; j < kLines; ++j) lines[j - kModLines]->write(w + y[(j + 1) % kLines] + m);

        outL[i] += wetScale * accL + inL[i] * dryScale;
        outR[i] += wetScale * accR + inR[i] * dryScale;
        energy += accL * accL + accR * accR;
    }
    for (int j = 0; j < kLines; ++j) decay[j].state = st[j];
    for (CModDelayLine* l : modLines) l->lastOut = flushTiny(l->lastOut);

    if (energy < kDenormalLimit) {
        silentFrames += n;
        if (silentFrames >= static_cast<int32_t>(kSleepSeconds * sampleRate)) state = Asleep;
    }
}
