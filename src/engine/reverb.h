#pragma once
// The built-in reverb: a twelve-line feedback delay network with per-line
// decay filters (six lines slowly modulated), fed from the mono sum of the
// input through a pre-delay. Adds to its outputs; sleeps after 2 s of
// silent output and wakes on input.

#include <atomic>
#include <cstdint>
#include <vector>

#include "dsp.h"
#include "reverb_lines.h"

class CControl;

// The reverb's delay network (about 280 KB): made on the GUI thread and
// handed to the audio thread whole, never replaced while the reverb lives.
struct CReverbLines {
    static constexpr int kLines = 12;
    static constexpr int kModLines = 6;
    static constexpr int kSubBlock = 256;  // frames a pass works on: shorter than every line
    CReverbLines(const int32_t* delays, double lfoIncrement);
    ~CReverbLines();
    CReverbLines(const CReverbLines&) = delete;
    CReverbLines& operator=(const CReverbLines&) = delete;

    CModDelayLine* modLines[kModLines];
    CDelayLine* lines[kLines - kModLines];
    CDelayLine preDelayLine;
    std::vector<float> work;
};

class CReverb : public CDsp {
public:
    static constexpr int kLines = CReverbLines::kLines;
    static constexpr int kModLines = CReverbLines::kModLines;

    // linesNow: the delay lines are made at once; else when the reverb is
    // first switched on (a synthesizer program holds a reverb that is
    // mostly off, and a bank holds a hundred programs).
    explicit CReverb(bool linesNow = true);

    void setPreDelay(int ms);  // 0..250
    int getPreDelay() const { return preDelay; }
    void setSize(int ms);      // reverberation time, at least 1000 ms
    // The same from the GUI thread while the reverb may be running: only
    // the size word is written here; the audio thread recomputes the decay
    // filters at the start of its next process call.
    void requestSize(int ms);
    void setSizeTruncated(int ms);
    int getSize() const { return size; }

    void setSampleRate(float rate) override;
    // Switching on makes the delay lines first (GUI thread); then the flag
    // is published.
    void setEnabled(int on) override;
    // Makes the delay lines unless they exist (GUI thread).
    void allocateLines();
    bool hasLines() const { return net.load(std::memory_order_acquire) != nullptr; }
    void clear();
    void process(float* inL, float* inR, float* outL, float* outR, int n) override;

    // Effect panel handlers (effect_panels/): the sender's integer value.
    void onPreDelayChange(CControl* sender);
    void onSizeChange(CControl* sender);
    enum State { Asleep = 1, Running = 2 };
    // Work the GUI thread leaves to the audio thread: empty the lines (the
    // reverb was switched off), recompute the decay (the size changed).
    std::atomic<int32_t> pendingClear{0};
    std::atomic<int32_t> pendingDecay{0};
    int32_t state;
    int32_t silentFrames;
    int32_t size;
    int32_t preDelay;
    int32_t delays[kLines];
    float signL[kLines];
    float signR[kLines];
    CDecayFilter decay[kLines];
    // The modulated lines' sweep per sample: 2 Hz at the rate the reverb was
    // made at, kept through rate changes.
    double lfoIncrement;

    ~CReverb() override;

private:
    static constexpr int kSubBlock = CReverbLines::kSubBlock;
    void computeDecay();
    float processSubBlock(CReverbLines& l, const float* inL, const float* inR, float* outL, float* outR, int n, int p);
    std::atomic<CReverbLines*> net{nullptr};
};
