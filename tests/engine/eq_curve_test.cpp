/*
 * Exercises the EQ curve display: the logarithmic frequency grid, the conversions between pixels
 * and values, the summed response in dB and the picking of band handles. Size comes first, since
 * setWidth fills the frequency grid that freqToX and computeResponse work on. The response is a
 * snapshot, so computeResponse is called again after each change to a band.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/eq_band.h"
#include "engine/eq_curve.h"

TEST(EqCurve, WidthAndHeightHaveTheirMinimums) {
    CEqCurve c;
    c.setWidth(10);
    EXPECT_EQ(c.n, 40);
    EXPECT_EQ(c.frequency.size(), 40u);
    c.setWidth(40);
    EXPECT_EQ(c.response.size(), 40u);
    c.setWidth(300);
    EXPECT_EQ(c.frequency.size(), 300u);
    EXPECT_NEAR(c.frequency[0], 19.95, 0.01);
    EXPECT_LT(c.frequency[299], 19953.0);
    // Point i lies at 10^(1.3 + 3i / n), three decades from 19.95 Hz. The end, 19953 Hz, would be
    // point n, so the last point stays below it.
    EXPECT_NEAR(c.frequency[299], std::pow(10.0, 1.3 + 299 * 3.0 / 300), 1e-9);
    c.setHeight(5);
    EXPECT_EQ(c.h, 20);
    c.setHeight(101);
    EXPECT_EQ(c.half, 50);
}

TEST(EqCurve, PixelMappings) {
    CEqCurve c;
    c.setWidth(300);
    c.setHeight(200);
    EXPECT_EQ(c.freqToX(10), 0);
    EXPECT_EQ(c.freqToX(20000), 299);  // beyond the last point
    // 1000 Hz lies at about x = 170, where 1.3 + 3 * 170 / 300 is 3. The checks ask for the first
    // point at or above it, so rounding in pow does not matter.
    const int x = c.freqToX(1000);
    EXPECT_GE(c.frequency[x], 1000.0);
    EXPECT_LT(c.frequency[x - 1], 1000.0);
    EXPECT_EQ(c.gainToY(0), 100);
    EXPECT_EQ(c.gainToY(24), 0);
    EXPECT_EQ(c.gainToY(-24), 200);
    // 24 dB spans the 100 pixels of half the height, so 6 dB is 25 pixels above the middle.
    EXPECT_EQ(c.gainToY(6), 75);
    EXPECT_DOUBLE_EQ(c.yToGain(0), 24.0);
    EXPECT_DOUBLE_EQ(c.yToGain(200), -24.0);
    EXPECT_DOUBLE_EQ(c.yToQ(200), 12.0);
    EXPECT_DOUBLE_EQ(c.yToQ(0), 0.1);
    EXPECT_DOUBLE_EQ(c.frequencyAt(400), c.frequency[299]);
}

TEST(EqCurve, FlatBandsGiveTheZeroLineAndAPeakGivesItsGain) {
    CEqCurve c;
    c.setWidth(300);
    c.setHeight(200);
    c.computeResponse();
    for (double r : c.response) EXPECT_NEAR(r, 0.0, 1e-9);
    c.bands[2]->setGain(12);
    c.bands[2]->setFrequency(1000);
    c.bands[2]->setQ(2);
    c.computeResponse();
    const int x = c.freqToX(1000);
    EXPECT_NEAR(c.response[x], 12.0, 0.3);
    EXPECT_NEAR(c.response[0], 0.0, 0.05);
    // A switched-off band adds nothing.
    c.bands[2]->enabled = 0;
    c.computeResponse();
    EXPECT_NEAR(c.response[x], 0.0, 1e-9);
    // A notch goes deep but stays finite.
    c.bands[1]->type = 6;
    c.bands[1]->setFrequency(c.frequency[150]);
    c.computeResponse();
    // The notch sits exactly on a grid point, where its magnitude is zero and a plain logarithm
    // would give minus infinity.
    EXPECT_TRUE(std::isfinite(c.response[150]));
    EXPECT_LT(c.response[150], -20.0);
}

TEST(EqCurve, SettersClampAndLinkedBandsAreRead) {
    CEqCurve c;
    CEqCurveBand* b = c.bands[0];
    b->setGain(40);
    EXPECT_EQ(b->gain, 24);
    b->setQ(50);
    EXPECT_EQ(b->q, 12);
    b->setFrequency(5);
    EXPECT_EQ(b->frequency, 20);
    CEqBand band(CEqBand::HighShelf);
    band.setFrequency(8000);
    band.setGain(-6);
    band.power = 0;
    b->linked = &band;
    // Once linked, the getters return the EQ band's values instead of the 24 dB and 20 Hz stored
    // above, and isOn follows its power without linking again.
    EXPECT_EQ(b->getType(), CEqBand::HighShelf);
    EXPECT_DOUBLE_EQ(b->getFrequency(), 8000);
    EXPECT_DOUBLE_EQ(b->getGain(), -6);
    EXPECT_FALSE(b->isOn());
    band.power = 1;
    EXPECT_TRUE(b->isOn());
}

TEST(EqCurve, HitTestPicksTheLowerNumberedOfOverlappingHandles) {
    CEqCurve c;
    c.setWidth(300);
    c.setHeight(200);
    c.bands[1]->setFrequency(1000);
    c.bands[3]->setFrequency(1000);
    const int x = c.freqToX(1000), y = c.gainToY(0);
    // Four pixels off on both axes is about 5.7 in a straight line, yet it hits: each axis is
    // tested on its own.
    EXPECT_EQ(c.hitTest(x + 4, y - 4), c.bands[1]);
    EXPECT_EQ(c.selected, 1);
    EXPECT_EQ(c.hitTest(x + 5, y), nullptr);  // strictly within 5 pixels
    EXPECT_EQ(c.selected, -1);
}
