#include "engine/dsp_math.h"

#include <gtest/gtest.h>

TEST(DspMath, FastLog2AndExp2MatchTheLibrary) {
    for (double x = 1e-30; x < 1e30; x *= 1.37) {
        ASSERT_NEAR(fastLog2(x), std::log2(x), 1e-12 * std::max(1.0, std::fabs(std::log2(x)))) << x;
    }
    for (double x : {1.0, 2.0, 0.5, 1.4142135623730951, 1.4142135623730952, 3.0}) EXPECT_NEAR(fastLog2(x), std::log2(x), 1e-13);
    for (double y = -300.0; y < 300.0; y += 0.173) {
        ASSERT_NEAR(fastExp2(y) / std::exp2(y), 1.0, 1e-13) << y;
    }
    EXPECT_EQ(fastExp2(0.0), 1.0);
    EXPECT_EQ(fastExp2(3.0), 8.0);
    // Outside the fast range: the library's answers.
    EXPECT_EQ(fastLog2(0.0), -INFINITY);
    EXPECT_TRUE(std::isnan(fastLog2(-1.0)));
    EXPECT_EQ(fastExp2(-2000.0), 0.0);
    EXPECT_EQ(fastExp2(2000.0), INFINITY);
}

TEST(DspMath, FastFloorIsFloor) {
    for (float x : {-2.5f, -1.0f, -0.25f, 0.0f, 0.25f, 1.0f, 2.5f, 8388607.5f, -8388607.5f, 1e20f, -1e20f})
        EXPECT_EQ(fastFloor(x), std::floor(x)) << x;
    for (double x : {-2.5, -1.0, -1e-300, 0.0, 0.75, 4503599627370495.5, 1e300})
        EXPECT_EQ(fastFloor(x), std::floor(x)) << x;
    EXPECT_TRUE(std::isnan(fastFloor(NAN)));
}
