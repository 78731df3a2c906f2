/*
 * Tests the resonant filter effect: how its cutoff glides to a new value, how Q and type shape the
 * sound, and how its states clear and decay. Setting the cutoff only starts a glide, which
 * advances as samples are processed, so the tests run audio before they judge cutoff or gain.
 * Gains are ratios of output to input RMS on sine waves.
 */
#include "engine/filter_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "signal_measure.h"

TEST(Filter, Defaults) {
    CFilter f;
    EXPECT_EQ(f.name, "Filter");
    EXPECT_EQ(f.getType(), 0);
    EXPECT_EQ(f.getQ(), 0.0f);
    EXPECT_EQ(f.cutoff, 1.0f);
}

TEST(Filter, CutoffGlidesLinearlyOver300Samples) {
    CFilter f;
    f.setCutoff(0.0f);
    EXPECT_EQ(f.glideLeft, 300);
    std::vector<float> in = noise(1, 0.1f);
    float outL, outR;
    for (int i = 1; i <= 300; ++i) {
        // One sample per call, so the glide has to carry over from block to block. The last step
        // is left to the exact check after the loop: it must land on 0, not on a sum of 300
        // rounded steps.
        f.process(in.data(), in.data(), &outL, &outR, 1);
        if (i < 300) {
            ASSERT_NEAR(f.cutoff, 1.0f - i / 300.0f, 1e-5f) << i;
        }
    }
    EXPECT_EQ(f.cutoff, 0.0f);
    EXPECT_EQ(f.cutoffStep, 0.0f);
    EXPECT_EQ(f.glideLeft, 0);
}

TEST(Filter, GlideEndsExactlyInsideABlock) {
    CFilter f;
    f.setCutoff(0.3f);
    std::vector<float> in = noise(1024);
    runEffect(f, in, in, 1024);
    EXPECT_EQ(f.cutoff, 0.3f);
    EXPECT_EQ(f.glideLeft, 0);
    // A value stored without the setter starts its glide at the next block.
    f.cutoffRequested = 0.6f;
    runEffect(f, std::vector<float>(100, 0.0f), std::vector<float>(100, 0.0f), 100);
    EXPECT_EQ(f.cutoffTarget, 0.6f);
    EXPECT_EQ(f.glideLeft, 200);
    // 100 of the 300 glide samples have passed, a third of the way from 0.3 to 0.6.
    EXPECT_NEAR(f.cutoff, 0.3f + 0.1f, 1e-5f);
}

// Band output at the resonance: gain 1 / damping.
TEST(Filter, QSetsTheResonance) {
    const float cutoff = 0.2f;
    // The filter's frequency coefficient is the cutoff squared, 2 sin(pi * hz / rate). For 0.2
    // that is 0.04, which puts the resonance near 281 Hz.
    const double hz = 44100.0 / kTestPi * std::asin(cutoff * cutoff / 2.0);
    for (float q : {0.0f, 1.0f}) {
        CFilter f;
        f.setType(CFilter::BandPass);
        f.setQ(q);
        f.setCutoff(cutoff);
        // With q at 1 the damping is 0.01 and the gain 100, so an input of 0.001 comes out near
        // 0.1. So sharp a resonance takes thousands of samples to build up, hence two seconds of
        // input.
        std::vector<float> in = sineWave(44100 * 2, hz, 44100.0, 0.001);
        StereoRun out = runEffect(f, in, in);
        const double gain = rmsOf(out.outL, 44100) / rmsOf(in, 44100);
        EXPECT_NEAR(gain, 1.0 / (1.0 - 0.99 * q), 0.1 / (1.0 - 0.99 * q)) << q;
    }
}

TEST(Filter, TypesSplitTheSpectrum) {
    struct Case {
        int type;
        double lowGain, highGain;  // at 50 Hz and 15 kHz, cutoff about 1 kHz
    };
    // The unknown type 7 is expected to act as a low pass.
    const Case cases[] = {{CFilter::LowPass, 1.0, 0.0}, {CFilter::BandPass, 0.0, 0.0}, {CFilter::HighPass, 0.0, 1.0},
                          {7, 1.0, 0.0}};
    for (const Case& c : cases) {
        CFilter f;
        f.setType(c.type);
        f.setCutoff(0.38f);
        for (double hz : {50.0, 15000.0}) {
            std::vector<float> in = sineWave(44100, hz, 44100.0, 0.5);
            StereoRun out = runEffect(f, in, in, 1024, 5.0f);
            const double gain = rmsOf(out.outL, 22050) / rmsOf(in, 22050);
            EXPECT_NEAR(gain, hz < 1000 ? c.lowGain : c.highGain, 0.1) << c.type << " at " << hz;
        }
    }
}

TEST(Filter, SwitchingOnClearsTheStatesAndSilenceEndsInZeros) {
    CFilter f;
    f.setQ(0.9f);
    f.setCutoff(0.5f);
    std::vector<float> in = noise(2048);
    runEffect(f, in, in);
    // Switching on has to drop what the noise left in the states, or the old sound would ring into
    // the new.
    f.setEnabled(1);
    EXPECT_EQ(f.lowL, 0.0f);
    EXPECT_EQ(f.bandR, 0.0f);
    runEffect(f, in, in);
    std::vector<float> zero(44100, 0.0f);
    StereoRun out = runEffect(f, zero, zero);
    EXPECT_EQ(f.lowL, 0.0f);
    EXPECT_EQ(f.bandL, 0.0f);
    EXPECT_EQ(out.outL.back(), 0.0f);
}

TEST(Filter, OutOfRangeSettingsStayStable) {
    CFilter f;
    // Taken as it is, q = 5 would make the damping 1 - 0.99 * 5 = -3.95, which feeds energy in
    // rather than removing it, so the output stays bounded only if the settings are limited.
    f.setQ(5.0f);
    f.setCutoff(3.0f);
    std::vector<float> in = noise(44100);
    StereoRun out = runEffect(f, in, in);
    for (float v : out.outL) ASSERT_TRUE(std::isfinite(v));
    EXPECT_LT(rmsOf(out.outL), 10.0);
}
