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
    for (int t = 2000; t < n; ++t) {
        const double dl = t - out.outL[t] / 0.001, dr = t - out.outR[t] / 0.001;
        lo = std::min(lo, dl);
        hi = std::max(hi, dl);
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
    EXPECT_FLOAT_EQ(out.outL[883], 1.0f);
    EXPECT_FLOAT_EQ(out.outL[2 * 883], 0.5f);
    EXPECT_FLOAT_EQ(out.outR[3 * 883], 0.25f);
}
