#include <gtest/gtest.h>

#include "framework/gui/window_cascade.h"

namespace {

const CRect kCascadeWork = {0, 0, 1024, 740};
const CPoint kCascadeSize = {300, 200};

}  // namespace

TEST(WindowCascade, AFreePlaceIsKeptATakenOneStepsDownAndRight) {
    EXPECT_EQ(cascadePosition({200, 200}, kCascadeSize, kCascadeWork, {}).x, 200);
    EXPECT_EQ(cascadePosition({200, 200}, kCascadeSize, kCascadeWork, {{500, 100}}).y, 200);
    // Taken within half a step of another window's corner, free beyond it.
    CPoint p = cascadePosition({200, 200}, kCascadeSize, kCascadeWork, {{211, 189}});
    EXPECT_EQ(p.x, 200 + cascadeStep);
    EXPECT_EQ(p.y, 200 + cascadeStep);
    p = cascadePosition({200, 200}, kCascadeSize, kCascadeWork, {{212, 200}});
    EXPECT_EQ(p.x, 200);
    // A run of windows: past the last of them.
    p = cascadePosition({200, 200}, kCascadeSize, kCascadeWork, {{200, 200}, {224, 224}, {248, 248}});
    EXPECT_EQ(p.x, 272);
    EXPECT_EQ(p.y, 272);
}

TEST(WindowCascade, TheCascadeWrapsAtTheWorkAreasEdgesAndEndsWhenAllIsTaken) {
    // The next step would cross the bottom: back to the top, x goes on.
    CPoint p = cascadePosition({300, 530}, kCascadeSize, kCascadeWork, {{300, 530}});
    EXPECT_EQ(p.x, 324);
    EXPECT_EQ(p.y, 0);
    // Across the right edge: back to the left.
    p = cascadePosition({710, 100}, kCascadeSize, kCascadeWork, {{710, 100}});
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 124);
    // A window larger than the work area and every place taken: the search
    // still ends.
    std::vector<CPoint> everywhere;
    for (int y = 0; y < 800; y += 8)
        for (int x = 0; x < 1100; x += 8) everywhere.push_back({x, y});
    p = cascadePosition({0, 0}, {2000, 2000}, kCascadeWork, everywhere);
    EXPECT_EQ(p.x, 0);
}
