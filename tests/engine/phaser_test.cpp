/*
 * Checks the phaser against its own mathematics: a chain of first-order allpass stages whose
 * coefficient an LFO sweeps, with the last output fed back to the input. With the sweep stopped,
 * the output is compared with the closed-form response; with it running, with a reference loop
 * that must agree bit for bit. The other tests cover the feedback limit, the phase between left
 * and right, the dry and wet mix and the decay to silence.
 */
#include "engine/phaser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

#include "signal_measure.h"

namespace {

// With the dry path off, the output is the allpass chain alone and can be compared with its
// formula. The reference is returned so that a further setter can be chained.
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
    // The stage coefficient is (1 - w) / (1 + w) with w = 2 x frequency / rate; 1000 Hz gives w =
    // 0.04535 and a = 0.9132.
    const double rate = 44100.0, a = (1.0 - 2000.0 / rate) / (1.0 + 2000.0 / rate);
    for (double hz : {100.0, 441.0, 1000.0, 4410.0}) {
        std::vector<float> in = sineWave(44100, hz, rate, 0.5);
        StereoRun out = runEffect(p, in, in);
        const std::complex<double> z1 = std::polar(1.0, -2 * kTestPi * hz / rate);
        const std::complex<double> h = std::pow((z1 - a) / (1.0 - a * z1), 6);
        // Dividing the output's tone by the input's over the same stretch leaves the chain's
        // complex gain, so both level and phase are checked against h.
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
    // Exact equality holds because the span is zero: whatever the LFO table yields is multiplied
    // by 0, leaving the same coefficient.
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
            // One stage with a single state: y = s - a x, then s = x + a y, which is the transfer
            // function (z1 - a) / (1 - a z1). The state must be updated after y, since it uses the
            // new y.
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
    // 180 degrees reads the LFO table half its length further on, so the two sides get different
    // coefficients for most of the sweep.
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
    // On the first sample all states are zero, so each stage just multiplies by -a. Six stages
    // give a^6 = 0.580, and half of that plus the dry 0.5 is about 0.790.
    EXPECT_NEAR(out.outL[0], 0.5 + 0.5 * std::pow(-a, 6), 1e-6);
}

TEST(Phaser, SilenceEndsInExactZeros) {
    CPhaser p;
    std::vector<float> in = noise(4096);
    runEffect(p, in, in);
    std::vector<float> zero(44100 * 3, 0.0f);
    StereoRun out = runEffect(p, zero, zero);
    // The comparison with zero is exact: the feedback tail must be cut off once tiny, not shrink
    // on through ever smaller floats.
    EXPECT_EQ(out.outL.back(), 0.0f);
    EXPECT_EQ(p.lastL, 0.0f);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(p.stateL[k], 0.0f);
}

// The loop written out sample by sample: the effect must give these samples
// bit for bit, whichever way it runs (a negative rate runs the LFO backwards).
TEST(Phaser, SweptChainMatchesTheLoopWrittenOut) {
    struct Case {
        float hz, phase, fb;
        int stages, shape, block;
    };
    // The cases include negative feedback, no stages at all, 16 stages (the size of the state
    // arrays below) and blocks of 77, which do not divide the 30000 samples evenly.
    const Case cases[] = {{0.1f, 0.0f, 0.7f, 6, 0, 1024},
                          {3.0f, 90.0f, -0.9f, 3, 1, 1000},
                          {7.0f, 200.0f, 1.0f, 16, 2, 77},
                          {1.5f, 45.0f, 0.5f, 0, 0, 256},
                          {-2.0f, 300.0f, 0.4f, 6, 0, 512}};
    for (const Case& cs : cases) {
        CPhaser p;
        p.setFrequency(cs.hz);
        p.setPhase(cs.phase);
        p.setFeedback(cs.fb);
        p.setRangeMin(300.0f);
        p.setRangeMax(9000.0f);
        p.stages = cs.stages;
        p.shape = cs.shape;
        const int n = 30000;
        const std::vector<float> l = noise(n, 0.5f, 5), r = noise(n, 0.5f, 6);
        const StereoRun out = runEffect(p, l, r, cs.block);

        const float* table = cs.shape == 1 ? dspTriangleTable() : (cs.shape == 2 ? dspSawTable() : dspSineTable());
        const float wMin = 2.0f * 300.0f / 44100.0f, wSpan = 2.0f * 9000.0f / 44100.0f - wMin;
        // Feedback is scaled, not clamped, so every setting shrinks a little: -0.9 becomes
        // -0.8982.
        const float fb = 0.998f * cs.fb;
        const double step = double(kDspTableSize) * cs.hz / 44100.0;
        const double offset = double(cs.phase) * kDspTableSize / 360.0;
        const int mask = kDspTableSize - 1;
        auto coefficient = [&](double pos) {
            // Floor and mask wrap the position into the table, negative ones too: -0.5 floors to
            // -1 and reads the last entry. The mask works only for a table size that is a power of
            // two. A table value of 0 gives the lower range limit, 1 the upper.
            const float w = wMin + wSpan * table[static_cast<int>(std::floor(pos)) & mask];
            return (1.0f - w) / (1.0f + w);
        };
        auto chain = [&](float x, float a, float* s) {
            for (int k = 0; k < cs.stages; ++k) {
                const float y = s[k] - a * x;
                s[k] = x + a * y;
                x = y;
            }
            return std::fabs(x) < 1e-10f ? 0.0f : x;
        };
        float sl[16] = {}, sr[16] = {}, ll = 0.0f, lr = 0.0f;
        double lp = 0.0;
        for (int at = 0; at < n; at += cs.block) {
            for (int i = at; i < std::min(n, at + cs.block); ++i) {
                const float aL = coefficient(lp);
                // The step falls between the two reads, so the right side runs one sample ahead
                // even at phase 0. Moving it would change the right channel's samples.
                lp += step;
                const float aR = coefficient(lp + offset);
                ll = chain(fb * ll + l[i], aL, sl);
                lr = chain(fb * lr + r[i], aR, sr);
                ASSERT_EQ(out.outL[i], 0.5f * l[i] + 0.5f * ll) << cs.hz << " Hz, sample " << i;
                ASSERT_EQ(out.outR[i], 0.5f * r[i] + 0.5f * lr) << cs.hz << " Hz, sample " << i;
            }
            // As the effect keeps its states and LFO between blocks.
            for (int k = 0; k < cs.stages; ++k) {
                // States are flushed only at block ends, while the chain's output is flushed on
                // each sample. The loop therefore has to use the same block size as the effect to
                // match exactly.
                sl[k] = std::fabs(sl[k]) < 1e-10f ? 0.0f : sl[k];
                sr[k] = std::fabs(sr[k]) < 1e-10f ? 0.0f : sr[k];
            }
            // Brings the position back into the table's range, also when a negative rate took it
            // below zero: -1 becomes the size minus 1. The subtraction can change rounding, so it
            // belongs at the block end, not in each step.
            lp -= kDspTableSize * std::floor(lp / kDspTableSize);
        }
    }
}
