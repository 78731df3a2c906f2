#pragma once
// The time-stretch and pitch-shift kit as the wrapper drives it: one object
// per stream of two channels. Every call reports failure by its result.

class CStretchKit {
public:
    virtual ~CStretchKit() {}
    // The one-float setting made once after creation.
    virtual void configure(float value) = 0;
    // Forgets the previous stream.
    virtual void prepare() = 0;
    // ratio: output length / input length; pitch: frequency factor. The kit
    // may round the pitch it uses and writes it back.
    virtual void setStretchRatio(float ratio, float& pitch) = 0;
    // How many input frames the next process call takes to give outputFrames.
    virtual int inputFramesNeeded(int outputFrames) = 0;
    // Consumes inputFrames of inputs[0..1] and writes the frame count of the
    // last inputFramesNeeded call to outputs[0..1]; 0 on success.
    virtual int process(float* const inputs[2], int inputFrames, float* const outputs[2]) = 0;
};

// 0 on success with *kit set; more than two channels are refused. flags: 0.
int createStretchKit(CStretchKit** kit, int blockSize, int channels, float sampleRate, int flags);
void destroyStretchKit(CStretchKit* kit);
// The most input frames one process call of a kit made for blockSize takes.
inline int stretchInputCapacity(int blockSize) { return 10 * blockSize + 12280; }
