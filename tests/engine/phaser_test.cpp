#include "engine/phaser.h"

#include <gtest/gtest.h>

#include <complex>
#include <vector>

#include "signal_measure.h"

namespace {

CPhaser& wetOnly(CPhaser& p) {
    p.setDry(0.0f);
    p.setWet(1.0f);
    return p;
}

}  // namespace

TEST(Phaser, Defaults) {
    CPhaser p;
    EXPECT_EQ(p.name, "Phaser");
    EXPECT_EQ(p.dry, 0.5f);
    EXPECT_EQ(p.getFrequency(), 0.1f);
    EXPECT_EQ(p.getFeedback(), 0.7f);
    EXPECT_EQ(p.getRangeMin(), 2000.0f);
    EXPECT_EQ(p.getRangeMax(), 20000.0f);
    EXPECT_EQ(p.stages, 6);
}

// rangeMin = rangeMax stops the sweep: six fixed first-order allpasses,
// unity gain with six times one stage's phase.
TEST(Phaser, EqualRangeIsAStaticAllpassChain) {
    CPhaser p;
    wetOnly(p).setFeedback(0.0f);
    p.setRangeMin(1000.0f);
    p.setRangeMax(1000.0f);
    p.setFrequency(5.0f);
    const double rate = 44100.0, a = (1.0 - 2000.0 / rate) / (1.0 + 2000.0 / rate);
    for (double hz : {100.0, 441.0, 1000.0, 4410.0}) {
        std::vector<float> in = sineWave(44100, hz, rate, 0.5);
        StereoRun out = runEffect(p, in, in);
        const std::complex<double> z1 = std::polar(1.0, -2 * kTestPi * hz / rate);
        const std::complex<double> h = std::pow((z1 - a) / (1.0 - a * z1), 6);
        const std::complex<double> measured = toneOf(out.outL, hz, rate, 22050, 22050) / toneOf(in, hz, rate, 22050, 22050);
        EXPECT_NEAR(std::abs(measured), 1.0, 1e-4) << hz;
        EXPECT_NEAR(std::abs(measured - h), 0.0, 1e-4) << hz;
    }
    // A different LFO gives the same output when there is nothing to sweep.
    CPhaser q;
    wetOnly(q).setFeedback(0.0f);
    q.setRangeMin(1000.0f);
    q.setRangeMax(1000.0f);
    q.setFrequency(0.3f);
    q.shape = 2;
    std::vector<float> in = noise(5000);
    CPhaser p2;
    wetOnly(p2).setFeedback(0.0f);
    p2.setRangeMin(1000.0f);
    p2.setRangeMax(1000.0f);
    EXPECT_EQ(runEffect(q, in, in).outL, runEffect(p2, in, in).outL);
}

// Feedback 1 is held at 0.998: the loop rings but decays.
TEST(Phaser, FullFeedbackStaysBelowUnity) {
    CPhaser p;
    wetOnly(p).setFeedback(1.0f);
    p.setRangeMin(500.0f);
    p.setRangeMax(500.0f);
    const int n = 44100 * 4;
    StereoRun out = runEffect(p, impulse(n), impulse(n));
    double early = rmsOf(out.outL, 0, 4410), late = rmsOf(out.outL, n - 4410, n);
    EXPECT_GT(early, 0.0);
    EXPECT_LT(late, early * 0.1);
    for (float v : out.outL) ASSERT_TRUE(std::isfinite(v));
    // The same loop with 0.998 written out.
    const double a = (1.0 - 1000.0 / 44100.0) / (1.0 + 1000.0 / 44100.0);
    double s[6] = {}, last = 0;
    for (int i = 0; i < 2000; ++i) {
        double x = 0.998 * last + (i == 0 ? 1.0 : 0.0);
        for (double& st : s) {
            const double y = st - a * x;
            st = x + a * y;
            x = y;
        }
        last = x;
        ASSERT_NEAR(out.outL[i], x, 1e-4) << i;
    }
}

TEST(Phaser, PhaseZeroKeepsTheChannelsTogetherAndPhase180PullsThemApart) {
    std::vector<float> in = noise(44100);
    CPhaser together;
    wetOnly(together).setFrequency(2.0f);
    StereoRun same = runEffect(together, in, in);
    // The right side reads the LFO one step later: a 1/44100 s lead.
    for (size_t i = 0; i < in.size(); ++i) ASSERT_NEAR(same.outL[i], same.outR[i], 5e-3) << i;
    CPhaser apart;
    wetOnly(apart).setFrequency(2.0f);
    apart.setPhase(180.0f);
    StereoRun opposite = runEffect(apart, in, in);
    double diff = 0;
    for (size_t i = 0; i < in.size(); ++i) diff += std::fabs(opposite.outL[i] - opposite.outR[i]);
    EXPECT_GT(diff / in.size(), 0.05);
}

TEST(Phaser, WritesDryPlusWet) {
    CPhaser p;
    p.setFeedback(0.0f);
    p.setRangeMin(1000.0f);
    p.setRangeMax(1000.0f);
    std::vector<float> in = impulse(4);
    StereoRun out = runEffect(p, in, in, 4, 9.0f);
    const double a = (1.0 - 2000.0 / 44100.0) / (1.0 + 2000.0 / 44100.0);
    EXPECT_NEAR(out.outL[0], 0.5 + 0.5 * std::pow(-a, 6), 1e-6);
}

TEST(Phaser, SilenceEndsInExactZeros) {
    CPhaser p;
    std::vector<float> in = noise(4096);
    runEffect(p, in, in);
    std::vector<float> zero(44100 * 3, 0.0f);
    StereoRun out = runEffect(p, zero, zero);
    EXPECT_EQ(out.outL.back(), 0.0f);
    EXPECT_EQ(p.lastL, 0.0f);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(p.stateL[k], 0.0f);
}
