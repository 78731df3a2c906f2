/*
 * Compares the fast logarithm, power, floor and table index functions with the standard library or
 * with worked values. Ordinary ranges are swept with a tolerance, while edges such as zero,
 * infinities, NaN and subnormals are checked one by one. The paired SSE2 versions are then held to
 * the scalar ones exactly, so a change to one form has to be made in the other as well.
 */
#include "engine/dsp_math.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <vector>

TEST(DspMath, FastLog2AndExp2MatchTheLibrary) {
    for (double x = 1e-30; x < 1e30; x *= 1.37) {
        // The tolerance grows with the size of the logarithm but never drops below 1e-12, since
        // near x = 1 the result approaches zero and a purely relative bound would be too strict.
        ASSERT_NEAR(fastLog2(x), std::log2(x), 1e-12 * std::max(1.0, std::fabs(std::log2(x)))) << x;
    }
    for (double x : {1.0, 2.0, 0.5, 1.4142135623730951, 1.4142135623730952, 3.0}) EXPECT_NEAR(fastLog2(x), std::log2(x), 1e-13);
    for (double y = -300.0; y < 300.0; y += 0.173) {
        // The results run from about 2^-300 to 2^300, so the ratio is tested; a fixed difference
        // would mean nothing at either end.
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
    // 8388607.5 is 2^23 - 0.5, the last float with a fractional part. 1e20 does not fit a 64-bit
    // integer, so a floor that simply converts to one and back would fail here.
    for (float x : {-2.5f, -1.0f, -0.25f, 0.0f, 0.25f, 1.0f, 2.5f, 8388607.5f, -8388607.5f, 1e20f, -1e20f})
        EXPECT_EQ(fastFloor(x), std::floor(x)) << x;
    for (double x : {-2.5, -1.0, -1e-300, 0.0, 0.75, 4503599627370495.5, 1e300})
        EXPECT_EQ(fastFloor(x), std::floor(x)) << x;
    EXPECT_TRUE(std::isnan(fastFloor(NAN)));
}

// The rounding mode is process state a plug-in may change; floor must not
// depend on it.
TEST(DspMath, FastFloorHoldsInEveryRoundingMode) {
    const double values[] = {-2.5, -2.0, -1.5, -0.5, -1e-300, -0.0, 0.0, 0.5, 1.5, 2.5, 3.0,
                             4503599627370495.5, -4503599627370495.5, 2251799813685248.5, 1e300, -1e300};
    // The mode is restored after the loop, or the tests that run later on this thread would
    // calculate with truncation.
    const int saved = fegetround();
    for (int mode : {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
        fesetround(mode);
        for (double x : values) EXPECT_EQ(fastFloor(x), std::floor(x)) << x << " in mode " << mode;
    }
    fesetround(saved);
    // Needs the sign bit, because -0.0 == 0.0 and the comparisons above could not tell them apart.
    EXPECT_TRUE(std::signbit(fastFloor(-0.0)));
}

TEST(DspMath, WrapIndexReadsThePeriodicEntry) {
    struct Case {
        double pos;
        int32_t mask;
        int32_t index;
    } cases[] = {
        {0.0, 7, 0},          {7.99, 7, 7},       {8.0, 7, 0},        {-0.25, 7, 7},
        {-8.0, 7, 0},         {-9.5, 7, 6},       {131072.5, 131071, 0}, {3e9 + 5.5, 7, 5},
        {-3e9 - 2.5, 7, 5},   {1e300, 7, 0},      {-1e300, 7, 0},     {INFINITY, 7, 0},
        {-INFINITY, 7, 0},    {NAN, 131071, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(wrapIndex(c.pos, c.mask), c.index) << c.pos;
}

TEST(DspMath, EdgesOfLog2AndExp2) {
    // Subnormals keep their logarithm; results below 2^-1022 become zero
    // (no denormals) and 2^1023 and above count as infinite.
    EXPECT_NEAR(fastLog2(4.9406564584124654e-324), -1074.0, 1e-9);
    EXPECT_NEAR(fastLog2(1e-310), std::log2(1e-310), 1e-9);
    EXPECT_EQ(fastLog2(INFINITY), INFINITY);
    EXPECT_TRUE(std::isnan(fastLog2(NAN)));
    EXPECT_EQ(fastLog2(-0.0), -INFINITY);
    EXPECT_EQ(fastExp2(-1030.0), 0.0);
    EXPECT_GT(fastExp2(-1021.9), 0.0);
    EXPECT_EQ(fastExp2(1023.0), INFINITY);
    EXPECT_NEAR(fastExp2(1022.5) / std::exp2(1022.5), 1.0, 1e-13);
    EXPECT_TRUE(std::isnan(fastExp2(NAN)));
    EXPECT_EQ(finiteOrZero(2.5), 2.5);
    EXPECT_EQ(finiteOrZero(INFINITY), 0.0);
    EXPECT_EQ(finiteOrZero(-INFINITY), 0.0);
    EXPECT_EQ(finiteOrZero(NAN), 0.0);
}

// The two-at-once versions give the scalar results bit for bit, also where
// one lane leaves the common range.
TEST(DspMath, PairedLog2AndExp2AreTheScalarOnes) {
    std::vector<double> xs = {1e-300, 3e-310, 0.0, -1.0, NAN, INFINITY, 1.4142135623730951, 1.4142135623730952};
    for (double x = 1e-30; x < 1e30; x *= 1.91) xs.push_back(x);
    std::vector<double> ys = {-1022.0, -1021.5, 1022.9, 1023.0, NAN, -INFINITY, -0.5, 0.5, -1.5};
    for (double y = -300.0; y < 300.0; y += 0.377) ys.push_back(y);
    auto check = [](const std::vector<double>& v, __m128d (*pair)(__m128d), double (*one)(double)) {
        // The pairs overlap, so apart from the first and last values each one is tested in both
        // lanes and beside two different neighbours.
        for (size_t i = 0; i + 1 < v.size(); ++i) {
            alignas(16) double got[2];
            // _mm_set_pd takes the high lane first, so got[0] belongs to v[i]. The aligned store
            // needs the 16-byte alignment above.
            _mm_store_pd(got, pair(_mm_set_pd(v[i + 1], v[i])));
            for (int k = 0; k < 2; ++k) {
                const double want = one(v[i + k]);
                if (std::isnan(want)) EXPECT_TRUE(std::isnan(got[k])) << v[i + k];
                else EXPECT_EQ(got[k], want) << v[i + k];
            }
        }
    };
    check(xs, fastLog2x2, fastLog2);
    check(ys, fastExp2x2, fastExp2);
}
