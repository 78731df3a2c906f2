/*
 * These tests run noise, ramps and sines through a bit crusher and compare the output with the
 * rounding and holding worked out by hand. The bit count fixes the step, 2 to the power of minus
 * bits, and the degrade fixes how many samples one taken value lasts. Each test sets one of the
 * two so that it hardly matters and checks the other.
 */
#include "engine/bit_crusher.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "signal_measure.h"

TEST(BitCrusher, SixteenBitsRoundsToMultiplesOf65536ths) {
    CBitCrusher bc;
    EXPECT_EQ(bc.name, "Bit Crusher");
    bc.setBits(16);
    bc.setDegrade(1);
    std::vector<float> l = noise(5000, 0.9f, 11), r = noise(5000, 0.9f, 12);
    // In steps of 1/65536, 0.5 becomes floor(1.0) = 1 and -0.5 becomes floor(0.0) = 0, so ties go
    // upward, not away from zero.
    l[0] = 0.5f / 65536.0f;  // exactly half a step rounds up
    l[1] = -0.5f / 65536.0f;
    StereoRun out = runEffect(bc, l, r, 1024, 3.0f);
    for (size_t i = 0; i < l.size(); ++i) {
        ASSERT_EQ(out.outL[i], std::floor(double(l[i]) * 65536.0 + 0.5) / 65536.0) << i;
        ASSERT_EQ(out.outR[i], std::floor(double(r[i]) * 65536.0 + 0.5) / 65536.0) << i;
    }
    EXPECT_EQ(out.outL[0], 1.0f / 65536.0f);
    EXPECT_EQ(out.outL[1], 0.0f);
}

TEST(BitCrusher, DegradeHoldsEachTakenSampleForItsPeriod) {
    CBitCrusher bc;
    bc.setBits(24);
    bc.setDegrade(4);
    std::vector<float> in(20);
    for (int i = 0; i < 20; ++i) in[i] = 0.01f * (i + 1);
    StereoRun out = runEffect(bc, in, in, 7);  // holding runs across blocks
    // The fourth sample of a period is the one taken, so the output is 0 until index 3. in[11]
    // lasts over indexes 11 to 14 and so crosses the block border at 14.
    const float expected[20] = {0, 0, 0, in[3], in[3], in[3], in[3], in[7], in[7], in[7],
                                in[7], in[11], in[11], in[11], in[11], in[15], in[15], in[15], in[15], in[19]};
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(out.outL[i], expected[i], 1e-7) << i;
}

TEST(BitCrusher, FewBitsGiveFewLevels) {
    CBitCrusher bc;  // 4 bits, degrade 4
    bc.setDegrade(1);
    std::vector<float> in = sineWave(1000, 100.0, 44100.0);
    StereoRun out = runEffect(bc, in, in);
    for (float v : out.outL) ASSERT_EQ(v * 16.0f, std::floor(v * 16.0f));
}

TEST(BitCrusher, OutOfRangeBitsStayFinite) {
    for (int bits : {-200, -1, 0, 25, 200}) {
        CBitCrusher bc;
        bc.setBits(bits);
        bc.setDegrade(0);
        EXPECT_EQ(bc.getBits(), bits);
        std::vector<float> in = noise(256);
        StereoRun out = runEffect(bc, in, in);
        for (size_t i = 0; i < in.size(); ++i) ASSERT_TRUE(std::isfinite(out.outL[i])) << bits;
        // Above 24 bits the samples pass unchanged, bit for bit.
        if (bits > 24) {
            EXPECT_EQ(out.outL, in);
        }
    }
}

// A degrade a file gives as any int: 1 or less takes every sample, INT_MIN too.
TEST(BitCrusher, DegradeOfOneOrLessTakesEverySample) {
    for (int degrade : {INT_MIN, -5, 0, 1}) {
        CBitCrusher bc;
        bc.setBits(24);
        bc.setDegrade(degrade);
        std::vector<float> in(40);
        for (int i = 0; i < 40; ++i) in[i] = 0.01f * (i + 1);
        StereoRun out = runEffect(bc, in, in, 7);
        for (int i = 0; i < 40; ++i) ASSERT_NEAR(out.outL[i], in[i], 1e-7) << degrade << " " << i;
    }
}
