#pragma once
// The building blocks of the reverb's feedback delay network.

#include <vector>

// A ring of floats read d samples behind its write position.
class CDelayLine {
public:
    explicit CDelayLine(int d, int extra = 0);
    virtual ~CDelayLine() {}
    void clear();

    // Reads give the samples written d samples before; both ends advance.
    void write(float v) {
        buffer[writePos] = v;
        if (++writePos == length) writePos = 0;
    }
    // n reads into dst[0], dst[stride], ...; and n writes from src likewise.
    void readBlock(float* dst, int n, int stride);
    void writeBlock(const float* src, int n, int stride);
    // The next n reads in place where the ring holds `reach` (>= n) samples
    // from the read position on without wrapping; else copied into scratch
    // (room for reach). Either way the read position moves on by n.
    const float* readRun(int n, int reach, float* scratch);
    // Where the next `reach` writes would go, if they fit before the ring's
    // end; else null. skipWrite(n) then counts n samples written there.
    float* writeRun(int reach) { return writePos + reach <= length ? buffer.data() + writePos : nullptr; }
    void skipWrite(int n) {
        writePos += n;
        if (writePos >= length) writePos -= length;
    }
    // n samples from `back` (n <= back <= length) before the next write on:
    // copied, or in place where they do not wrap (else null).
    void readBack(float* dst, int back, int n) const;
    const float* backRun(int back, int n) const {
        const int from = writePos - back < 0 ? writePos - back + length : writePos - back;
        return from + n <= length ? buffer.data() + from : nullptr;
    }
    // The sample written `back` samples before the next write (back < length).
    float sampleBack(int back) const {
        int i = writePos - back;
        return buffer[i < 0 ? i + length : i];
    }

    std::vector<float> buffer;
    int length;  // d + 11 (+ the modulation depth)
    int delay;
    int writePos;
    int readPos;
};

// A line whose read position swings +-depth samples with a 2 Hz sine,
// read with first-order allpass interpolation (the reverb reads its
// modulated lines in groups; see reverb.cpp).
class CModDelayLine : public CDelayLine {
public:
    CModDelayLine(int d, double phase, double increment);
    void clearModulated();

    static constexpr int kLfoSize = 65536;
    static constexpr int kOffsetBias = 8;  // more than the depth

    int depth;
    double lfoPhase;      // cycles, kept in [0, 1)
    double lfoIncrement;  // cycles per sample
    float lastOut;
    const float* lfo;
};

// One-pole low-pass with gain: y = b0 x - a y[-1].
struct CDecayFilter {
    float state = 0.0f;
    float b0 = 1.0f;
    float a = 0.0f;
    void clear() { state = 0.0f; }
};

// The modulated lines' process-wide sine: entry i = sin(2 pi i / 65536).
const float* reverbLfoTable();
