// The kit built on SoundTouch: a push/pull FIFO made to look like a kit that
// is told in advance how much input each block of output needs.
//
// SoundTouch only stretches here (its tempo), always at pitch 1: a pitch of
// its own would make it design a new rate filter, allocating, on the audio
// thread at every change. The pitch is a resampler of the kit's own after
// it, reading the stretched stream `pitch` frames per output frame, with
// every buffer sized when the kit is made.
#include <SoundTouch.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "stretch_kit.h"

namespace {

// The pitch range the kit plays; a pitch outside it is played at the bound.
constexpr double kMaxPitch = 64.0;
constexpr double kMinPitch = 1.0 / kMaxPitch;
// The anti-alias filter of a raised pitch (the resampler then skips
// frames): taps either side of the centre.
constexpr int kHalfTaps = 32;
constexpr int kTaps = 2 * kHalfTaps + 1;
// Stretched frames kept before the read position (the filter's and the
// interpolation's history) and needed after the last frame read.
constexpr int kLead = kHalfTaps + 1;
constexpr int kTail = kHalfTaps + 3;

class CSoundTouchKit : public CStretchKit {
public:
    CSoundTouchKit(int blockSize, float sampleRate)
        : capacity(stretchInputCapacity(blockSize)), in(2 * capacity), out(2 * blockSize), outChunk(blockSize),
          stretchedCapacity(static_cast<int>(std::ceil(blockSize * kMaxPitch)) + kLead + kTail + 4),
          stretchedL(stretchedCapacity), stretchedR(stretchedCapacity) {
        st.setSampleRate(static_cast<unsigned>(sampleRate + 0.5f));
        st.setChannels(2);
        sizeBuffers(blockSize);
    }

    void configure(float value) override { setting = value; }  // nothing in SoundTouch matches it

    void prepare() override {
        st.clear();
        primed = false;
        // The stream starts on silence as long as the history the reads look back on.
        std::memset(stretchedL.data(), 0, sizeof(float) * kLead);
        std::memset(stretchedR.data(), 0, sizeof(float) * kLead);
        stretched = kLead;
        position = kLead;
    }

    void setStretchRatio(float ratio, float& pitch) override {
        if (!(ratio > 0)) ratio = 1;
        if (!(pitch > 0)) pitch = 1;
        if (pitch > kMaxPitch) pitch = static_cast<float>(kMaxPitch);
        if (pitch < kMinPitch) pitch = static_cast<float>(kMinPitch);
        if (pitch != step) {
            step = pitch;
            if (step > 1.0) designFilter(0.5 / step);
        }
        // The stretched stream is read `step` times as fast: SoundTouch makes
        // it that much longer.
        st.setTempo(1.0 / (static_cast<double>(ratio) * step));
    }

    int inputFramesNeeded(int outputFrames) override {
        wanted = outputFrames > 0 ? outputFrames : 0;
        missing = 0;
        if (wanted > 0) {
            const double last = position + (wanted - 1) * step;
            const long needed = static_cast<long>(std::floor(last)) + kTail + 1;
            missing = needed > stretched ? static_cast<int>(needed - stretched) : 0;
            if (missing > stretchedCapacity - stretched) missing = stretchedCapacity - stretched;
        }
        // Keep one output sequence in reserve so that every block is full:
        // SoundTouch delivers its output in sequences, not frame by frame.
        long reserve = st.getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
        long deficit = static_cast<long>(missing) + reserve - static_cast<long>(st.numSamples());
        if (deficit <= 0) return 0;
        double need = std::ceil(deficit / st.getInputOutputSampleRatio());
        if (!primed) need += st.getSetting(SETTING_INITIAL_LATENCY) + st.getSetting(SETTING_NOMINAL_INPUT_SEQUENCE);
        return need > capacity ? capacity : static_cast<int>(need);
    }

    int process(float* const inputs[2], int inputFrames, float* const outputs[2]) override {
        try {
            if (inputFrames > capacity) inputFrames = capacity;
            if (inputFrames > 0) {
                for (int i = 0; i < inputFrames; ++i) {
                    in[2 * i] = inputs[0][i];
                    in[2 * i + 1] = inputs[1][i];
                }
                st.putSamples(in.data(), static_cast<unsigned>(inputFrames));
                primed = true;
            }
            if (!takeStretched()) return -1;
            resample(outputs);
            return 0;
        } catch (...) {
            return -1;
        }
    }

private:
    // Appends the stretched frames the next output needs. Frames SoundTouch
    // cannot give yet (start of a stream) are silent and come first, as the
    // latency of the stream.
    bool takeStretched() {
        const int avail = static_cast<int>(st.numSamples());
        const int silent = missing > avail ? missing - avail : 0;
        for (int i = 0; i < silent; ++i) stretchedL[stretched + i] = stretchedR[stretched + i] = 0;
        stretched += silent;
        for (int left = missing - silent; left > 0;) {
            const int n = static_cast<int>(
                st.receiveSamples(out.data(), static_cast<unsigned>(left < outChunk ? left : outChunk)));
            if (n <= 0) return false;
            for (int i = 0; i < n; ++i) {
                stretchedL[stretched + i] = out[2 * i];
                stretchedR[stretched + i] = out[2 * i + 1];
            }
            stretched += n;
            left -= n;
        }
        missing = 0;
        return true;
    }

    // A windowed-sinc low-pass at the cutoff (cycles per frame), unity gain.
    void designFilter(double cutoff) {
        constexpr double kPi = 3.14159265358979323846;
        double sum = 0;
        for (int j = 0; j < kTaps; ++j) {
            const double x = j - kHalfTaps;
            const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * kPi * cutoff * x) / (kPi * x);
            const double phase = 2 * kPi * j / (kTaps - 1);
            const double w = 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2 * phase);  // Blackman
            filter[j] = sinc * w;
            sum += filter[j];
        }
        for (double& h : filter) h /= sum;
    }

    // A stretched frame, low-passed when the pitch is raised.
    float frameAt(const std::vector<float>& s, long k) const {
        if (step <= 1.0) return s[k];
        const float* p = s.data() + k - kHalfTaps;
        double acc = 0;
        for (int j = 0; j < kTaps; ++j) acc += filter[j] * p[j];
        return static_cast<float>(acc);
    }

    // The output block, read from the stretched stream `step` frames apart
    // (cubic between frames); the frames read are dropped but for history.
    void resample(float* const outputs[2]) {
        for (int c = 0; c < 2; ++c) {
            const std::vector<float>& s = c == 0 ? stretchedL : stretchedR;
            float* o = outputs[c];
            for (int i = 0; i < wanted; ++i) {
                const double x = position + i * step;
                const long k = static_cast<long>(x);
                const float t = static_cast<float>(x - k);
                if (t == 0.0f) {
                    o[i] = frameAt(s, k);
                    continue;
                }
                const float ym = frameAt(s, k - 1), y0 = frameAt(s, k), y1 = frameAt(s, k + 1), y2 = frameAt(s, k + 2);
                const float c1 = 0.5f * (y1 - ym);
                const float c2 = ym - 2.5f * y0 + 2.0f * y1 - 0.5f * y2;
                const float c3 = 1.5f * (y0 - y1) + 0.5f * (y2 - ym);
                o[i] = y0 + t * (c1 + t * (c2 + t * c3));
            }
        }
        position += wanted * step;
        const long drop = static_cast<long>(position) - kLead;
        if (drop > 0) {
            const long keep = stretched - drop;
            if (keep > 0) {
                std::memmove(stretchedL.data(), stretchedL.data() + drop, sizeof(float) * keep);
                std::memmove(stretchedR.data(), stretchedR.data() + drop, sizeof(float) * keep);
            }
            stretched = keep > 0 ? static_cast<int>(keep) : 0;
            position -= drop;
        }
    }

    // SoundTouch grows its sample queues as they fill. The kit runs its
    // largest blocks here, on the thread that makes it (never the audio
    // thread), at both ends of the tempo's range (the stretch's and the
    // pitch's together): later blocks find the room made, and clearing
    // keeps it.
    void sizeBuffers(int blockSize) {
        std::vector<float> silent(capacity), outL(blockSize), outR(blockSize);
        float* const inputs[2] = {silent.data(), silent.data()};
        float* const outputs[2] = {outL.data(), outR.data()};
        // The quick search moves the same samples through the same queues.
        st.setSetting(SETTING_USE_QUICKSEEK, 1);
        const float ends[][2] = {{0.1f, 1.0f}, {10.0f, 1.0f}, {0.1f, static_cast<float>(kMinPitch)},
                                 {10.0f, static_cast<float>(kMaxPitch)}};
        for (const auto& e : ends) {
            prepare();
            float pitch = e[1];
            setStretchRatio(e[0], pitch);
            for (int b = 0; b < 3; ++b) process(inputs, inputFramesNeeded(blockSize), outputs);
        }
        st.setSetting(SETTING_USE_QUICKSEEK, 0);
        float pitch = 1.0f;
        setStretchRatio(1.0f, pitch);
        prepare();
    }

    soundtouch::SoundTouch st;
    int capacity;
    std::vector<float> in, out;
    int outChunk;
    int wanted = 0;
    int missing = 0;  // stretched frames the next process takes from SoundTouch
    bool primed = false;
    float setting = 0;
    double step = 1.0;  // the pitch: stretched frames per output frame
    double filter[kTaps] = {};
    int stretchedCapacity;
    std::vector<float> stretchedL, stretchedR;
    int stretched = kLead;      // frames held
    double position = kLead;    // where the next output frame is read
};

}  // namespace

int createStretchKit(CStretchKit** kit, int blockSize, int channels, float sampleRate, int flags) {
    *kit = nullptr;
    if (channels < 1 || channels > 2 || blockSize < 1 || !(sampleRate > 0)) return -1;
    try {
        *kit = new CSoundTouchKit(blockSize, sampleRate);
    } catch (...) {
        return -1;
    }
    return 0;
}

void destroyStretchKit(CStretchKit* kit) { delete kit; }
