/*
 * Maps a point in a window to the zone a mouse press would take hold of, a zone to its cursor, and
 * a drag of that zone to new window bounds. The tests follow that order, and the points sit on
 * both sides of each limit, so moving a border by one pixel makes a case fail.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/gui/frame_zones.h"

// An edge is 3 pixels deep and a corner reaches 9 pixels along it: at x = 2, y = 8 is still the
// corner and y = 9 the left edge. On the far sides the limits are 200 - 3 = 197 and 200 - 9 = 191.
// The caption ends at y = 22.
TEST(FrameZones, ResizableWindowCornersEdgesAndCaption) {
    const int w = 200, h = 100;
    struct Case {
        int x, y, zone;
    } cases[] = {
        {0, 0, zoneTopLeft},        {2, 8, zoneTopLeft},         {8, 2, zoneTopLeft},
        {3, 8, zoneCaption},        {2, 9, zoneLeft},            {9, 2, zoneTop},
        {191, 0, zoneTopRight},     {197, 8, zoneTopRight},      {196, 8, zoneCaption},
        {0, 91, zoneBottomLeft},    {8, 97, zoneBottomLeft},     {2, 90, zoneLeft},
        {191, 97, zoneBottomRight}, {197, 91, zoneBottomRight},  {199, 99, zoneBottomRight},
        {197, 50, zoneRight},       {100, 97, zoneBottom},       {100, 2, zoneTop},
        {100, 22, zoneCaption},     {100, 23, zoneNone},         {196, 50, zoneNone},
    };
    for (const Case& c : cases) EXPECT_EQ(frameZoneAt(c.x, c.y, w, h, true, true), c.zone) << c.x << "," << c.y;
}

TEST(FrameZones, FixedWindowOnlyMovesByItsCaption) {
    // Without sizing zones even the corner pixel belongs to the caption.
    EXPECT_EQ(frameZoneAt(0, 0, 200, 100, false, true), zoneCaption);
    EXPECT_EQ(frameZoneAt(199, 50, 200, 100, false, true), zoneNone);
    EXPECT_EQ(frameZoneAt(0, 99, 200, 100, false, true), zoneNone);
    // The last argument turns the caption off, and the same point then has no zone.
    EXPECT_EQ(frameZoneAt(50, 10, 200, 100, true, false), zoneNone);
}

TEST(FrameZones, CursorsBySizingZone) {
    EXPECT_EQ(zoneCursor(zoneLeft), 3);
    EXPECT_EQ(zoneCursor(zoneTop), 4);
    EXPECT_EQ(zoneCursor(zoneRight), 5);
    EXPECT_EQ(zoneCursor(zoneBottom), 6);
    EXPECT_EQ(zoneCursor(zoneTopLeft), 8);
    EXPECT_EQ(zoneCursor(zoneTopRight), 7);
    EXPECT_EQ(zoneCursor(zoneBottomLeft), 9);
    EXPECT_EQ(zoneCursor(zoneBottomRight), 10);
    // Zones that do not resize the window give cursor 0.
    EXPECT_EQ(zoneCursor(zoneCaption), 0);
    EXPECT_EQ(zoneCursor(zoneNone), 0);
}

// The edge opposite the dragged one stays in place. Dragging the left edge by 10 gives x = 110 and
// width 290, so the right edge remains at 400; dragging the top by -5 gives y = 45 and height 205.
// The caption changes the position only.
TEST(FrameZones, DraggingAZoneMovesTheRightEdges) {
    CFrameBounds s = {100, 50, 300, 200};
    struct Case {
        int zone;
        CFrameBounds b;
    } cases[] = {
        {zoneTopLeft, {110, 45, 290, 205}},    {zoneTopRight, {100, 45, 310, 205}},
        {zoneBottomLeft, {110, 50, 290, 195}}, {zoneBottomRight, {100, 50, 310, 195}},
        {zoneLeft, {110, 50, 290, 200}},       {zoneTop, {100, 45, 300, 205}},
        {zoneRight, {100, 50, 310, 200}},      {zoneBottom, {100, 50, 300, 195}},
        {zoneCaption, {110, 45, 300, 200}},    {zoneNone, {100, 50, 300, 200}},
    };
    for (const Case& c : cases) {
        CFrameBounds b = frameDragBounds(c.zone, s, 10, -5);
        EXPECT_EQ(b.x, c.b.x) << c.zone;
        EXPECT_EQ(b.y, c.b.y) << c.zone;
        EXPECT_EQ(b.width, c.b.width) << c.zone;
        EXPECT_EQ(b.height, c.b.height) << c.zone;
    }
}

TEST(FrameZones, AnEdgeDraggedPastTheMinimumSizeStopsThere) {
    // 100 x 80 at (50, 40), dragged 200 inwards at every edge; minimum 60 x 30.
    const CFrameBounds s = {50, 40, 100, 80};
    // Stopping at the minimum must limit the position too: the left edge would go to 250, but with
    // width 60 and the right edge at 150 it stops at 90.
    struct Case {
        int32_t zone, dx, dy;
        CFrameBounds b;
    } cases[] = {
        {zoneLeft, 200, 0, {90, 40, 60, 80}},          // the right edge stays at 150
        {zoneRight, -200, 0, {50, 40, 60, 80}},
        {zoneTop, 0, 200, {50, 90, 100, 30}},          // the bottom edge stays at 120
        {zoneBottom, 0, -200, {50, 40, 100, 30}},
        {zoneTopLeft, 200, 200, {90, 90, 60, 30}},
        {zoneBottomRight, -200, -200, {50, 40, 60, 30}},
        {zoneTopRight, -200, 200, {50, 90, 60, 30}},
        {zoneBottomLeft, 200, -200, {90, 40, 60, 30}},
        {zoneBottomRight, 5, 5, {50, 40, 105, 85}},    // above the minimum: as dragged
        {zoneCaption, 200, 200, {250, 240, 100, 80}},  // a move keeps the size
    };
    for (const Case& c : cases) {
        const CFrameBounds b = frameDragBounds(c.zone, s, c.dx, c.dy, 60, 30);
        EXPECT_EQ((std::vector<int32_t>{c.b.x, c.b.y, c.b.width, c.b.height}),
                  (std::vector<int32_t>{b.x, b.y, b.width, b.height}))
            << c.zone;
    }
}
