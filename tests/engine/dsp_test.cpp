/*
 * Checks the shared wave tables and the basic state of the effect base class: its defaults,
 * scratch buffers and dry and wet levels.
 */
#include "engine/dsp.h"

#include <gtest/gtest.h>

TEST(Dsp, WaveTablesHoldTheirShapes) {
    CDsp dsp;
    const float* sine = dspSineTable();
    const float* tri = dspTriangleTable();
    const float* saw = dspSawTable();
    EXPECT_FLOAT_EQ(sine[0], 0.5f);
    // One cycle fills 131072 entries and lies between 0 and 1, so a quarter cycle is 32768
    // entries: the sine peaks there and reaches its low point at 98304. The saw is i / 131072 and
    // stays just below 1.
    EXPECT_EQ(sine[32768], 1.0f);
    EXPECT_NEAR(sine[98304], 0.0f, 1e-7f);
    EXPECT_EQ(tri[0], 0.0f);
    EXPECT_EQ(tri[65536], 1.0f);
    EXPECT_EQ(tri[32768], 0.5f);
    EXPECT_EQ(tri[98304], 0.5f);
    EXPECT_EQ(saw[65536], 0.5f);
    EXPECT_EQ(saw[131071], 131071.0f / 131072.0f);
    for (int i = 0; i < kDspTableSize; i += 997) {
        EXPECT_GE(sine[i], 0.0f);
        EXPECT_LE(sine[i], 1.0f);
    }
}

TEST(Dsp, ConstructionAndScratchBuffers) {
    CDsp dsp;
    EXPECT_EQ(dsp.name, "");
    EXPECT_EQ(dsp.kind, 0);
    EXPECT_EQ(dsp.type, 0);
    EXPECT_EQ(dsp.enabled, 0);
    EXPECT_EQ(dsp.sampleRate, 44100.0f);
    EXPECT_EQ(dsp.scratchL, nullptr);
    dsp.setBlockSize(256);
    ASSERT_NE(dsp.scratchL, nullptr);
    ASSERT_NE(dsp.scratchR, nullptr);
    dsp.scratchL[255] = dsp.scratchR[255] = 1.0f;  // the whole block is usable
    // A block size of zero gives the buffers up, and the pointers must go back to null.
    dsp.setBlockSize(0);
    EXPECT_EQ(dsp.scratchL, nullptr);
    EXPECT_EQ(dsp.scratchR, nullptr);
    dsp.setEnabled(1);
    EXPECT_EQ(dsp.enabled, 1);
    dsp.setDry(0.25f);
    dsp.setWet(0.75f);
    EXPECT_EQ(dsp.getDry(), 0.25f);
    EXPECT_EQ(dsp.getWet(), 0.75f);
}
