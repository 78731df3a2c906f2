/*
 * Places a box inside a parent from anchor flags and two margins, checked with numbers worked out
 * by hand. Each axis is resolved separately, and with the centring flags the margin is a
 * percentage instead of a distance.
 */
#include <gtest/gtest.h>

#include "framework/gui/anchor_layout.h"

namespace {
CAnchorBox laid(CAnchorBox c, int flags, int mx, int my, int w = 200, int h = 200) {
    return anchorBounds(c, flags, mx, my, w, h);
}
}  // namespace

TEST(Anchors, RightAndStretch) {
    EXPECT_EQ(laid({0, 0, 50, 10}, anchorRight, 10, 0).x, 140);
    CAnchorBox s = laid({20, 0, 5, 10}, anchorStretchX, 10, 0);
    EXPECT_EQ(s.x, 20);
    // The left edge stays and the width fills up to the margin: 200 - 20 - 10 = 170.
    EXPECT_EQ(s.width, 170);
    CAnchorBox b = laid({0, 30, 10, 40}, anchorBottom, 0, 5);
    EXPECT_EQ(b.y, 155);
    CAnchorBox t = laid({0, 30, 10, 40}, anchorStretchY, 0, 5);
    EXPECT_EQ(t.y, 30);
    EXPECT_EQ(t.height, 165);
}

TEST(Anchors, CentringRulesDifferBetweenTheAxes) {
    EXPECT_EQ(laid({0, 0, 40, 10}, anchorCentreX, 50, 0).x, 80);
    EXPECT_EQ(laid({0, 0, 10, 40}, anchorCentreY, 0, 50).y, 80);
    // Horizontal: centre at 25% of the width; vertical: top at 25% of the free height.
    EXPECT_EQ(laid({0, 0, 40, 40}, anchorCentreX | anchorCentreY, 25, 25).x, 30);
    // Vertically (200 - 40) * 25 / 100 = 40, while horizontally 200 * 25 / 100 - 40 / 2 = 30.
    EXPECT_EQ(laid({0, 0, 40, 40}, anchorCentreX | anchorCentreY, 25, 25).y, 40);
    // Each division truncates toward zero on its own: 33*33/100 = 10, 41/2 = 20.
    EXPECT_EQ(laid({0, 0, 41, 10}, anchorCentreX, 33, 0, 33, 10).x, -10);
}

TEST(Anchors, FirstMatchingRuleOfEachAxisWins) {
    // Right and bottom win over stretching, so the size stays 50 and both positions are 200 - 50 -
    // 10 = 140.
    CAnchorBox c = laid({20, 20, 50, 50}, anchorRight | anchorStretchX | anchorBottom | anchorStretchY, 10, 10);
    EXPECT_EQ(c.x, 140);
    EXPECT_EQ(c.width, 50);
    EXPECT_EQ(c.y, 140);
    EXPECT_EQ(c.height, 50);
    CAnchorBox both = laid({3, 26, 0, 0}, anchorStretch, 3, 3, 400, 300);
    EXPECT_EQ(both.width, 394);
    EXPECT_EQ(both.height, 271);
    CAnchorBox none = laid({7, 8, 9, 10}, 0, 50, 50);
    EXPECT_EQ(none.x, 7);
    EXPECT_EQ(none.y, 8);
    EXPECT_EQ(none.width, 9);
    EXPECT_EQ(none.height, 10);
}
