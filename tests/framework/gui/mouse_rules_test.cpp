/*
 * Pins down the limits that turn raw mouse input into double clicks, wheel steps and drags. The
 * click tests feed presses to a tracker that remembers the previous one, so their order matters;
 * the wheel and drag checks are plain calls without state.
 */
#include <gtest/gtest.h>

#include "framework/gui/mouse_rules.h"

TEST(DoubleClick, NeedsLessThanEightPixelsAndAtMost400Ms) {
    struct Case {
        int dx, dy, dt;
        bool isDouble;
    } cases[] = {
        {7, 0, 400, true}, {0, 7, 10, true}, {-7, -7, 0, true}, {8, 0, 100, false},
        {0, -8, 100, false}, {0, 0, 401, false}, {3, 3, 399, true},
    };
    for (const Case& c : cases) {
        CClickTracker t;
        EXPECT_FALSE(t.press(1000, makePoint(100, 100)));
        EXPECT_EQ(t.press(1000 + c.dt, makePoint(100 + c.dx, 100 + c.dy)), c.isDouble)
            << c.dx << "," << c.dy << " after " << c.dt << " ms";
    }
}

TEST(DoubleClick, ThirdQuickPressStartsAnew) {
    CClickTracker t;
    EXPECT_FALSE(t.press(0, makePoint(5, 5)));
    EXPECT_TRUE(t.press(100, makePoint(5, 5)));
    EXPECT_EQ(t.lastClickTime, -1);
    // The double click used up both earlier presses, so this one has no partner although it comes
    // only 100 ms later.
    EXPECT_FALSE(t.press(200, makePoint(5, 5)));
    EXPECT_TRUE(t.press(300, makePoint(5, 5)));
}

TEST(DoubleClick, DistanceIsMeasuredFromThePreviousPress) {
    CClickTracker t;
    t.press(0, makePoint(0, 0));
    EXPECT_FALSE(t.press(500, makePoint(6, 0)));  // too late, but moves the reference
    // 6 pixels from the press at 500 ms, but 12 from the first one.
    EXPECT_TRUE(t.press(600, makePoint(12, 0)));
}

TEST(DoubleClick, SurvivesTheClockWrapping) {
    CClickTracker t;
    t.press(static_cast<int32_t>(0xFFFFFF00u), makePoint(0, 0));
    EXPECT_TRUE(t.press(0x40, makePoint(0, 0)));  // 320 ms later across the wrap
}

TEST(Wheel, WholeNotchesOnly) {
    EXPECT_EQ(wheelDelta(120), 32);
    EXPECT_EQ(wheelDelta(60), 0);
    EXPECT_EQ(wheelDelta(-120), -32);
    EXPECT_EQ(wheelDelta(-119), 0);
    EXPECT_EQ(wheelDelta(240), 64);
    // 359 / 120 is cut to 2 notches of 32 each.
    EXPECT_EQ(wheelDelta(359), 64);
}

TEST(DragStart, NeedsMoreThanEightPixelsOnOneAxis) {
    CPoint p = makePoint(50, 50);
    // Exactly 8 on both axes is not enough, and the axes are not added together.
    EXPECT_FALSE(dragDistanceReached(p, makePoint(58, 58)));
    EXPECT_FALSE(dragDistanceReached(p, makePoint(42, 42)));
    EXPECT_TRUE(dragDistanceReached(p, makePoint(59, 50)));
    EXPECT_TRUE(dragDistanceReached(p, makePoint(50, 41)));
}
