/*
 * Checks that colour arithmetic keeps each channel within 0 to 255, so that no channel spills into
 * its neighbour.
 */
#include <gtest/gtest.h>

#include "framework/gui/color.h"

namespace {

TEST(Color, MakeClampsEachChannel) {
    EXPECT_EQ(makeColor(300, -5, 10), rgbColor(255, 0, 10));
    EXPECT_EQ(makeColor(1, 2, -1), rgbColor(1, 2, 0));
    // Red lies in the lowest byte and blue in the third, so the hex digits read in reverse order.
    EXPECT_EQ(makeColor(0x12, 0x34, 0x56), 0x563412);
    int r, g, b;
    splitColor(0x563412, &r, &g, &b);
    EXPECT_EQ(r, 0x12); EXPECT_EQ(g, 0x34); EXPECT_EQ(b, 0x56);
}

TEST(Color, MixRoundsHalvesUpAndKeepsEqualColours) {
    // Halfway is 127.5, which rounds up to 128.
    EXPECT_EQ(mixColor(colorBlack, colorWhite, 0.5f), rgbColor(128, 128, 128));
    Color c = rgbColor(13, 200, 77);
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f}) EXPECT_EQ(mixColor(c, c, t), c);
    EXPECT_EQ(mixColor(colorBlack, colorWhite, 2.0f), colorWhite);  // no bleed between channels
}

TEST(Color, BrightenClamps) {
    EXPECT_EQ(brightenColor(rgbColor(240, 240, 240), 32), colorWhite);
    EXPECT_EQ(brightenColor(rgbColor(10, 20, 30), -15), rgbColor(0, 5, 15));
}

}  // namespace
