// The kit built on SoundTouch: a push/pull FIFO made to look like a kit that
// is told in advance how much input each block of output needs.
//
// SoundTouch only stretches here (its tempo), always at pitch 1: a pitch of
// its own would make it design a new rate filter, allocating, on the audio
// thread at every change. The pitch is a resampler of the kit's own after
// it, reading the stretched stream `pitch` frames per output frame, with
// every buffer sized when the kit is made.
#include <SoundTouch.h>

#include <algorithm>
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
// SoundTouch holds a whole skip of input (tempo x a sequence) before it
// plays a sequence, so its queue grows with the tempo. Past kMaxTempo the
// kit runs it at kSpliceTempo and skips the rest of the input itself: runs
// of kRun frames, each joined to the next over kFade frames.
constexpr double kMaxTempo = 16.0;
constexpr double kSpliceTempo = 8.0;
constexpr int kRun = 2048;
constexpr int kFade = 128;

class CSoundTouchKit : public CStretchKit {
public:
    CSoundTouchKit(int blockSize, float sampleRate)
        : capacity(stretchInputCapacity(blockSize)), in(2 * capacity), out(2 * blockSize), outChunk(blockSize),
          stretchedCapacity(static_cast<int>(std::ceil(blockSize * kMaxPitch)) + kLead + kTail + 4),
          stretchedL(stretchedCapacity), stretchedR(stretchedCapacity) {
        st.setSampleRate(static_cast<unsigned>(sampleRate + 0.5f));
        st.setChannels(2);
        sizeBuffers(sampleRate);
    }

    void configure(float value) override { setting = value; }  // nothing in SoundTouch matches it

    void prepare() override {
        st.clear();
        primed = false;
        runPos = 0;
        dropLeft = 0;
        tailValid = false;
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
        const double tempo = 1.0 / (static_cast<double>(ratio) * step);
        const double played = tempo > kMaxTempo ? kSpliceTempo : tempo;
        skip = tempo / played;
        if (skip == 1.0) {
            runPos = 0;
            dropLeft = 0;
            tailValid = false;
        }
        st.setTempo(played);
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
        need = std::ceil(need * skip);
        return need > capacity ? capacity : static_cast<int>(need);
    }

    int process(float* const inputs[2], int inputFrames, float* const outputs[2]) override {
        try {
            if (inputFrames > capacity) inputFrames = capacity;
            if (inputFrames > 0) {
                const int fed = skip > 1.0 ? splice(inputs, inputFrames) : interleave(inputs, inputFrames);
                if (fed > 0) st.putSamples(in.data(), static_cast<unsigned>(fed));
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
    int interleave(float* const inputs[2], int n) {
        for (int i = 0; i < n; ++i) {
            in[2 * i] = inputs[0][i];
            in[2 * i + 1] = inputs[1][i];
        }
        return n;
    }

    // The input with the kit's own skips taken out: per kRun frames it
    // drops enough that SoundTouch sees 1/skip of the input. The last kFade
    // frames of a run are kept back and faded into the next run's first.
    int splice(float* const inputs[2], int n) {
        int fed = 0;
        for (int i = 0; i < n; ++i) {
            if (dropLeft > 0) {
                dropLeft -= 1;
                continue;
            }
            float l = inputs[0][i], r = inputs[1][i];
            if (runPos >= kRun - kFade) {
                tail[2 * (runPos - (kRun - kFade))] = l;
                tail[2 * (runPos - (kRun - kFade)) + 1] = r;
            } else {
                if (runPos < kFade && tailValid) {
                    const float w = (runPos + 0.5f) / kFade;
                    l = tail[2 * runPos] + w * (l - tail[2 * runPos]);
                    r = tail[2 * runPos + 1] + w * (r - tail[2 * runPos + 1]);
                }
                in[2 * fed] = l;
                in[2 * fed + 1] = r;
                ++fed;
            }
            if (++runPos == kRun) {
                // A run feeds kRun - kFade frames and takes kRun: drop the
                // rest of skip x the frames fed.
                runPos = 0;
                tailValid = true;
                dropLeft += skip * (kRun - kFade) - kRun;
            }
        }
        return fed;
    }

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

    // SoundTouch grows its sample queues as they fill. The kit fills each
    // once here, on the thread that makes it (never the audio thread), to
    // the most its range can hold; clearing keeps the room.
    //  - Input: one skip at the highest tempo played and one call's input.
    //    A tempo so high that nothing is played yet takes it all in.
    //  - Output: the stretched frames one block can take with a sequence
    //    in reserve and the ones a first call makes past it. A tempo so low
    //    that sequences of a second come from little input makes it quickly.
    void sizeBuffers(float sampleRate) {
        const double rate = sampleRate;
        const long inputMost = static_cast<long>((kMaxTempo * 0.04 + 0.2) * rate) + capacity;
        const long outputMost = stretchedCapacity + static_cast<long>(0.5 * rate);
        // A call's input joins what the rate stage's filter kept back.
        const long piece = capacity + 1024;
        std::vector<float> silent(2 * static_cast<size_t>(piece));
        auto put = [&](long left) { st.putSamples(silent.data(), static_cast<unsigned>(left < piece ? left : piece)); };
        st.setTempo(100.0 * inputMost / rate);
        put(piece);
        // The rate stage's queues are now sized; the rest passes unfiltered
        // (the same queues, quicker), and the quick search likewise.
        st.setSetting(SETTING_USE_AA_FILTER, 0);
        st.setSetting(SETTING_USE_QUICKSEEK, 1);
        for (long left = inputMost - piece; left > 0; left -= piece) put(left);
        st.clear();
        // Each sequence grows the output once, copying it: a few long
        // sequences (the seek and the overlap are 20 and 8 ms at most).
        const long sequence = std::max(inputMost - piece - static_cast<long>(0.03 * rate), outputMost / 4);
        st.setSetting(SETTING_SEQUENCE_MS, static_cast<int>(1000.0 * sequence / rate));
        const double tempo = 0.05;
        st.setTempo(tempo);
        const long feed = sequence + static_cast<long>((outputMost / (0.9 * sequence) + 2) * tempo * sequence);
        for (long left = feed; left > 0 && st.numSamples() < static_cast<unsigned>(outputMost); left -= piece) put(left);
        st.setSetting(SETTING_USE_QUICKSEEK, 0);
        st.setSetting(SETTING_USE_AA_FILTER, 1);
        st.setSetting(SETTING_SEQUENCE_MS, 0);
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
    double skip = 1.0;          // input frames per frame SoundTouch is fed
    int runPos = 0;             // input frames into the current run
    double dropLeft = 0;        // input frames still to skip
    bool tailValid = false;     // tail holds the end of a run to fade from
    float tail[2 * kFade] = {};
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
