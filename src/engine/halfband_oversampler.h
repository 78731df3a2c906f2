#pragma once
// Polyphase half-band FIR stages (Kaiser-windowed sinc) for running a
// nonlinearity at 2x, 4x or 8x the sample rate. Each stage is one channel; its
// histories make consecutive calls one continuous stream.

class CHalfbandStage {
public:
    static constexpr int kMaxPairs = 16;
    // Most input samples one call may take (upsampling) or give (downsampling).
    static constexpr int kMaxFrames = 512;

    // pairs: non-zero coefficient pairs (the filter has 4 x pairs - 1 taps);
    // beta: the Kaiser window's shape (8 gives about 80 dB of stopband).
    CHalfbandStage(int pairs, double beta);

    // n samples in, 2n out (n <= kMaxFrames).
    void upsample(const float* in, float* out, int n);
    // 2n samples in, n out (n <= kMaxFrames).
    void downsample(const float* in, float* out, int n);
    // The same with the 2n samples split into even ones and odd ones (the
    // interleaving left out).
    void upsampleSplit(const float* in, float* even, float* odd, int n);
    void downsampleSplit(const float* even, const float* odd, float* out, int n);
    void reset();

    // Delays in samples at the lower rate.
    int upsampleLatency() const { return pairs; }
    int downsampleLatency() const { return pairs - 1; }

private:
    // The histories hold the next n even and odd samples: n out.
    void filterDown(float* out, int n);

    int pairs;
    int history;  // 2 x pairs - 1
    // Plain floats: stages live on the heap, where the 32-bit build only
    // promises 8-byte alignment.
    float coef[kMaxPairs];      // c_j, tap at +-(2j - 1)
    float coef2[kMaxPairs];     // 2 c_j, the interpolator's gain of 2
    float up[kMaxFrames + 2 * kMaxPairs];
    float even[kMaxFrames + 2 * kMaxPairs];
    float odd[kMaxFrames + 2 * kMaxPairs];
};
