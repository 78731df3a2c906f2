/*
 * Checks the conversion of two float channels into interleaved 16-bit samples, left first,
 * including out-of-range values and NaN.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/pcm16_stereo.h"

namespace {

TEST(Pcm16Stereo, TruncatedInterleavedAndSaturated) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float left[] = {1.0f, -1.0f, 0.99999f, 0.5f, 1.5f, -1.5f, nan, 0.0f};
    const float right[] = {-1.0f, 1.0f, -0.99999f, -0.5f, 1e9f, -1e9f, 0.25f, -0.0f};
    // Scaling is by 32767, then cut toward zero: 0.5 gives 16383.5, so 16383. Thus -1.0 gives
    // -32767, and only overdriven input reaches -32768; NaN becomes 0.
    const int16_t expected[] = {32767, -32767, -32767, 32767, 32766, -32766, 16383, -16383,
                                32767, 32767,  -32768, -32768, 0,     8191,   0,     0};
    int16_t out[18];
    out[16] = out[17] = 0x1234;
    floatToInt16Interleaved(left, right, out, 8);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(out[i], expected[i]) << i;
    EXPECT_EQ(out[16], 0x1234);
}

}  // namespace
