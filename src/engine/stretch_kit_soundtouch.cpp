// The kit built on SoundTouch: a push/pull FIFO made to look like a kit that
// is told in advance how much input each block of output needs.
#include <SoundTouch.h>

#include <cmath>
#include <vector>

#include "stretch_kit.h"

namespace {

class CSoundTouchKit : public CStretchKit {
public:
    CSoundTouchKit(int blockSize, float sampleRate)
        : capacity(stretchInputCapacity(blockSize)), in(2 * capacity), out(2 * blockSize), outChunk(blockSize) {
        st.setSampleRate(static_cast<unsigned>(sampleRate + 0.5f));
        st.setChannels(2);
        sizeBuffers(blockSize);
    }

    void configure(float value) override { setting = value; }  // nothing in SoundTouch matches it

    void prepare() override {
        st.clear();
        primed = false;
    }

    void setStretchRatio(float ratio, float& pitch) override {
        if (!(ratio > 0)) ratio = 1;
        if (!(pitch > 0)) pitch = 1;
        st.setTempo(1.0 / ratio);
        st.setPitch(pitch);
    }

    int inputFramesNeeded(int outputFrames) override {
        wanted = outputFrames > 0 ? outputFrames : 0;
        // Keep one output sequence in reserve so that every block is full:
        // SoundTouch delivers its output in sequences, not frame by frame.
        long reserve = st.getSetting(SETTING_NOMINAL_OUTPUT_SEQUENCE);
        long deficit = static_cast<long>(wanted) + reserve - static_cast<long>(st.numSamples());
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
            // Frames SoundTouch cannot give yet (start of a stream) are silent
            // and come first, as the latency of the stream.
            int avail = static_cast<int>(st.numSamples());
            int silent = wanted > avail ? wanted - avail : 0;
            for (int i = 0; i < silent; ++i) outputs[0][i] = outputs[1][i] = 0;
            for (int done = silent; done < wanted;) {
                int n = static_cast<int>(st.receiveSamples(out.data(), static_cast<unsigned>(
                                             wanted - done < outChunk ? wanted - done : outChunk)));
                if (n <= 0) return -1;
                for (int i = 0; i < n; ++i) {
                    outputs[0][done + i] = out[2 * i];
                    outputs[1][done + i] = out[2 * i + 1];
                }
                done += n;
            }
            return 0;
        } catch (...) {
            return -1;
        }
    }

private:
    // SoundTouch grows its sample queues as they fill. The kit runs its
    // largest blocks once here, on the thread that makes it (never the
    // audio thread), at both ends of the ratio's range: later blocks find
    // the room made, and clearing keeps it. At the pitch it keeps (1), as
    // tempo-following clips play: a re-pitched clip's first blocks still
    // let SoundTouch make its rate filter and queues for that pitch.
    void sizeBuffers(int blockSize) {
        std::vector<float> silent(capacity), outL(blockSize), outR(blockSize);
        float* const inputs[2] = {silent.data(), silent.data()};
        float* const outputs[2] = {outL.data(), outR.data()};
        // The quick search moves the same samples through the same queues.
        st.setSetting(SETTING_USE_QUICKSEEK, 1);
        for (float ratio : {0.1f, 10.0f}) {
            prepare();
            float pitch = 1.0f;
            setStretchRatio(ratio, pitch);
            process(inputs, inputFramesNeeded(blockSize), outputs);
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
    bool primed = false;
    float setting = 0;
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
