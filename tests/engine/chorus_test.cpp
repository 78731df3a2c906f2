/*
 * These tests check a chorus, a delay line read at a point that an LFO moves, against signals
 * whose delayed form can be worked out independently. Noise is compared with an interpolated
 * lookup, a ramp gives the delay itself back, and a model of the loop has to match bit for bit.
 * The line does not exist until the effect is first enabled, so a test that wants delayed sound
 * calls setEnabled(1) before running it. Until then just the dry share passes.
 */
#include "engine/chorus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "signal_measure.h"

namespace {

// x at a fractional time, linearly interpolated; silence before 0.
double at(const std::vector<float>& x, double t) {
    const double k = std::floor(t), f = t - k;
    auto s = [&](double i) { return i < 0 || i >= double(x.size()) ? 0.0 : double(x[size_t(i)]); };
    return s(k) + f * (s(k + 1) - s(k));
}

}  // namespace

TEST(Chorus, Defaults) {
    CChorus c;
    EXPECT_EQ(c.name, "Chorus");
    EXPECT_EQ(c.dry, 0.5f);
    EXPECT_EQ(c.wet, 0.5f);
    EXPECT_EQ(c.getFrequency(), 3.0f);
    EXPECT_EQ(c.getDelay(), 20.0f);
    EXPECT_EQ(c.getDepth(), 0.1f);
    EXPECT_EQ(c.getPhase(), 90.0f);
    EXPECT_EQ(c.getFeedback(), 0.0f);
    EXPECT_EQ(c.bufferL, nullptr);
}

// Depth 0 is a fixed delay of D + 1 samples, also while the write position
// wraps past the line's end (where the read point lies "behind" position 0).
TEST(Chorus, DepthZeroIsAFixedDelay) {
    // 20 ms is 882 samples, a whole delay of 883 with the extra one. 10.01 ms gives 442.441, which
    // makes the read fall between two samples and so tests the interpolation.
    for (float ms : {20.0f, 10.01f}) {
        CChorus c;
        c.setEnabled(1);
        c.setDepth(0.0f);
        c.setDelay(ms);
        c.setDry(0.0f);
        c.setWet(1.0f);
        std::vector<float> l = noise(70000, 0.5f, 7), r = noise(70000, 0.5f, 8);
        StereoRun out = runEffect(c, l, r, 1024, 0.9f);
        const double delay = double(ms) * 44100.0 * 0.001 + 1.0;
        for (size_t t = 0; t < l.size(); ++t) {
            ASSERT_NEAR(out.outL[t], at(l, double(t) - delay), 2e-6) << ms << " ms, sample " << t;
            ASSERT_NEAR(out.outR[t], at(r, double(t) - delay), 2e-6) << ms << " ms, sample " << t;
        }
    }
}

// A ramp read through a moving delay gives the delay back: out = t - delay.
TEST(Chorus, DelaySwingsByDepthAndTheRightSideFollowsThePhase) {
    CChorus c;
    c.setEnabled(1);
    c.setDepth(0.5f);
    c.setPhase(180.0f);
    c.setDry(0.0f);
    c.setWet(1.0f);
    const int n = 40000;
    std::vector<float> ramp(n);
    for (int i = 0; i < n; ++i) ramp[i] = 0.001f * i;
    StereoRun out = runEffect(c, ramp, ramp);
    const double D = 882.0;
    double lo = 1e9, hi = -1e9;
    // The first samples are skipped because the line still returns the silence from before the
    // ramp, for up to 883 samples.
    for (int t = 2000; t < n; ++t) {
        const double dl = t - out.outL[t] / 0.001, dr = t - out.outR[t] / 0.001;
        lo = std::min(lo, dl);
        hi = std::max(hi, dl);
        // The delay is D + 1 - 441 * lfo with an LFO from 0 to 1, and half a turn apart the two
        // LFO values add up to 1. With 0.25 and 0.75 the delays are 772.75 and 552.25, together
        // 1325.
        ASSERT_NEAR(dl + dr, 2 * (D + 1) - 0.5 * D, 0.05) << t;
    }
    EXPECT_NEAR(hi, D + 1, 0.05);
    EXPECT_NEAR(lo, D + 1 - 0.5 * D, 0.05);
}

TEST(Chorus, ProcessingBeforeTheFirstSwitchOnPassesOnlyTheDrySignal) {
    CChorus c;
    std::vector<float> in = noise(1000);
    StereoRun out = runEffect(c, in, in, 256, 0.7f);
    for (size_t i = 0; i < in.size(); ++i) ASSERT_EQ(out.outL[i], 0.5f * in[i]);
    c.reset();  // nothing to clear yet
    EXPECT_EQ(c.bufferL, nullptr);
}

TEST(Chorus, ResetSilencesTheLines) {
    CChorus c;
    c.setEnabled(1);
    c.setDry(0.0f);
    std::vector<float> in = noise(5000);
    runEffect(c, in, in);
    c.reset();
    std::vector<float> zero(5000, 0.0f);
    StereoRun out = runEffect(c, zero, zero);
    for (float v : out.outL) ASSERT_EQ(v, 0.0f);
}

TEST(Chorus, FeedbackRecirculatesTheLine) {
    CChorus c;
    c.setEnabled(1);
    c.setDepth(0.0f);
    c.setFeedback(0.5f);
    c.setDry(0.0f);
    c.setWet(1.0f);
    StereoRun out = runEffect(c, impulse(3000), impulse(3000));
    // The impulse comes round every 883 samples and is halved by each pass through the feedback:
    // 1, 0.5, then 0.25 at 2649.
    EXPECT_FLOAT_EQ(out.outL[883], 1.0f);
    EXPECT_FLOAT_EQ(out.outL[2 * 883], 0.5f);
    EXPECT_FLOAT_EQ(out.outR[3 * 883], 0.25f);
}

// The loop written out sample by sample (one side, its own LFO offset): the
// effect must give these samples bit for bit, whichever way it runs.
namespace {

struct ChorusModel {
    std::vector<float> line = std::vector<float>(CChorus::kLineSize, 0.0f);
    int pos = 0;

    float step(float in, double lfo, double D, double dep, float fb) {
        // The read comes before the write at pos. Since dep * lfo does not exceed D for depths up
        // to 1, p stays at or below pos - 1, and a sample not yet written is never heard.
        const double p = pos - D - 1.0 + dep * lfo;
        const double fk = std::floor(p);
        // p is negative near the start of the line. Floor and mask wrap it to the end: -883
        // becomes 64653 in a line of 65536.
        const int k = static_cast<int>(fk) & (CChorus::kLineSize - 1);
        // The change from double to float happens at this point on purpose: the comparison is
        // exact, so another order of rounding would fail it.
        const float f = static_cast<float>(p - fk);
        const float a = line[k];
        const float v = a + f * (line[(k + 1) & (CChorus::kLineSize - 1)] - a);
        const float w = fb * v + in;
        // Values below 1e-10 are stored as 0, so a feedback tail ends in true silence instead of
        // shrinking on.
        line[pos] = std::fabs(w) < 1e-10f ? 0.0f : w;
        pos = (pos + 1) & (CChorus::kLineSize - 1);
        return v;
    }
};

}  // namespace

TEST(Chorus, ModulatedLineMatchesTheLoopWrittenOut) {
    struct Case {
        float hz, ms, depth, phase, fb, shape;
        int block;
    };
    // Short delays read "behind" the write position; the line wraps after
    // 65,536 samples; a negative rate runs the LFO backwards.
    const Case cases[] = {{3.0f, 20.0f, 0.1f, 90.0f, 0.0f, 0.0f, 1024},
                          {5.5f, 2.0f, 0.9f, 270.0f, 0.6f, 1.0f, 1000},
                          {0.7f, 0.0f, 0.5f, 0.0f, -0.8f, 0.0f, 333},
                          {-4.0f, 7.5f, 1.0f, 45.0f, 0.3f, 1.0f, 512}};
    for (const Case& cs : cases) {
        CChorus c;
        c.setEnabled(1);
        c.setFrequency(cs.hz);
        c.setDelay(cs.ms);
        c.setDepth(cs.depth);
        c.setPhase(cs.phase);
        c.setFeedback(cs.fb);
        c.shape = cs.shape;
        const int n = 70000;
        const std::vector<float> l = noise(n, 0.5f, 3), r = noise(n, 0.5f, 4);
        const StereoRun out = runEffect(c, l, r, cs.block);

        const float* table = cs.shape == 1.0f ? dspTriangleTable() : dspSineTable();
        const double rate = 44100.0, step = double(kDspTableSize) * cs.hz / rate;
        // The depth is a share of the delay, so the case with 0 ms does not swing at all and reads
        // one sample back.
        const double D = double(cs.ms) * rate * 0.001, dep = double(cs.depth) * D;
        // Degrees become table entries: 90 is a quarter of the table. The mask below wraps indexes
        // that run past either end.
        const double offset = double(cs.phase) * kDspTableSize / 360.0;
        const int mask = kDspTableSize - 1;
        ChorusModel left, right;
        double lp = 0.0;
        std::vector<float> wantL(n), wantR(n);
        for (int at = 0; at < n; at += cs.block) {
            for (int i = at; i < std::min(n, at + cs.block); ++i) {
                const double lfoL = table[static_cast<int>(std::floor(lp)) & mask];
                const double lfoR = table[static_cast<int>(std::floor(lp + offset)) & mask];
                wantL[i] = 0.5f * left.step(l[i], lfoL, D, dep, cs.fb) + 0.5f * l[i];
                wantR[i] = 0.5f * right.step(r[i], lfoR, D, dep, cs.fb) + 0.5f * r[i];
                lp += step;
            }
            // The wrap also brings a phase that a negative rate drove below 0 back into the table.
            // Doing it elsewhere would change how the sums round.
            lp -= kDspTableSize * std::floor(lp / kDspTableSize);  // as the effect keeps it between blocks
        }
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(out.outL[i], wantL[i]) << cs.hz << " Hz, sample " << i;
            ASSERT_EQ(out.outR[i], wantR[i]) << cs.hz << " Hz, sample " << i;
        }
    }
}
