/*
 * Draws through a CCanvas on small 32-bit bitmaps and reads the pixels back to check what was
 * painted and where. The drawing tests build one or more Surface objects, prefilled with kBack, so
 * a pixel of another colour is the work of the call under test. Clip and origin are set straight
 * on the canvas fields; the expected positions then follow from adding the origin to canvas
 * coordinates and cutting to the clip. The last test needs no surface and looks up cursor handles
 * instead.
 */
#include <gtest/gtest.h>

#include <vector>

#include "framework/gui/bitmap.h"
#include "framework/gui/cursors.h"
#include "gui_test_support.h"

namespace {

// Must stay different from the colours the tests draw with, because painted() takes a pixel equal
// to it as untouched.
const Color kBack = rgbColor(1, 2, 3);

// at() and painted() work in surface coordinates and ignore the canvas origin, so a test that
// moves the origin has to add it to its expected positions.
struct Surface {
    explicit Surface(int w = 40, int h = 30) : bmp(w, h, 32) { bmp.canvas->fillRect(kBack, makeRect(0, 0, w, h)); }
    CCanvas* c() { return bmp.canvas; }
    Color at(int x, int y) { return pixelAt(bmp, x, y); }
    // Bounding box of every pixel that is not the background.
    CRect painted() {
        // The box starts inside out, so a surface with nothing drawn returns right and bottom as
        // -1, which tests use as the sign for "nothing painted". Right and bottom are exclusive: a
        // lone pixel at x = 4 gives left 4, right 5.
        CRect r = {bmp.width, bmp.height, -1, -1};
        for (int y = 0; y < bmp.height; ++y)
            for (int x = 0; x < bmp.width; ++x)
                if (at(x, y) != kBack) {
                    r.left = minInt(r.left, x); r.top = minInt(r.top, y);
                    r.right = maxInt(r.right, x + 1); r.bottom = maxInt(r.bottom, y + 1);
                }
        return r;
    }
    CBitmap bmp;
};

TEST(CanvasFill, CutsToClipAndOrdersCorners) {
    Surface s;
    s.c()->clip = makeRect(10, 5, 30, 25);
    s.c()->fillRect(colorRed, makeRect(0, 0, 8, 8));  // wholly left of the clip
    EXPECT_EQ(s.painted().right, -1);
    s.c()->fillRect(colorRed, makeRect(5, 10, 15, 12));  // straddles the left edge
    CRect p = s.painted();
    EXPECT_EQ(p.left, 10); EXPECT_EQ(p.right, 15); EXPECT_EQ(p.top, 10); EXPECT_EQ(p.bottom, 12);
    s.c()->clip = makeRect(0, 0, 40, 30);
    s.c()->originX = 2;
    // Sorted, the corners span 18 to 20 both ways; originX 2 moves the columns to 20 and 21, while
    // the rows stay 18 and 19. The far edges are exclusive, so column 22 and row 20 keep the
    // background.
    s.c()->fillRect(colorBlue, makeRect(20, 20, 18, 18));  // corners given in reverse
    EXPECT_EQ(s.at(20, 18), colorBlue);
    EXPECT_EQ(s.at(21, 19), colorBlue);
    EXPECT_EQ(s.at(22, 19), kBack);
    EXPECT_EQ(s.at(19, 19), kBack);
    EXPECT_EQ(s.at(21, 20), kBack);
}

// A 32-bit surface is filled in its pixels, not through GDI: the same
// colours, the clip region of a clipped control and the surface's edge
// bound it, and it keeps its order with the GDI drawing around it.
TEST(CanvasFill, DirectFillsKeepColoursRegionEdgesAndOrder) {
    Surface s;
    const Color c = rgbColor(10, 200, 30);
    s.c()->fillRect(c, makeRect(1, 1, 3, 3));
    EXPECT_EQ(c, s.at(2, 2));
    Surface t;
    t.c()->setClipRect(5, 5, 10, 10);
    t.c()->fillRect(c, makeRect(0, 0, 40, 30));
    CRect p = t.painted();
    EXPECT_EQ((std::vector<int>{5, 5, 10, 10}), (std::vector<int>{p.left, p.top, p.right, p.bottom}));
    t.c()->setClipRect(0, 0, 0, 0);
    t.c()->clip = makeRect(0, 0, 1000, 1000);  // wider than the surface
    t.c()->fillRect(c, makeRect(35, 25, 900, 900));
    EXPECT_EQ(c, t.at(39, 29));
    Surface u;
    u.c()->setPenColor(colorWhite);
    u.c()->line(0, 4, 20, 4);
    u.c()->fillRect(colorRed, makeRect(5, 3, 8, 6));  // over the line
    u.c()->line(0, 5, 20, 5);                          // over the fill
    EXPECT_EQ(colorWhite, u.at(2, 4));
    EXPECT_EQ(colorRed, u.at(6, 4));
    EXPECT_EQ(colorWhite, u.at(6, 5));
}

TEST(CanvasFrame, OutlinesExactlyTheEdgePixels) {
    Surface s;
    s.c()->frameRect(colorWhite, makeRect(2, 3, 8, 7));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) {
            // The rectangle's right and bottom are exclusive, so 8 and 7 put the last outlined
            // column at 7 and the last row at 6.
            bool edge = (x >= 2 && x <= 7 && y >= 3 && y <= 6) && (x == 2 || x == 7 || y == 3 || y == 6);
            EXPECT_EQ(s.at(x, y), edge ? colorWhite : kBack) << x << "," << y;
        }
    Surface t;
    t.c()->clip = makeRect(0, 0, 5, 30);
    t.c()->frameRect(colorWhite, makeRect(2, 3, 8, 7));
    EXPECT_EQ(t.painted().right, 5);
}

TEST(CanvasPen, SameColourKeepsOnePen) {
    Surface s;
    s.c()->setPenColor(colorRed);
    // An unchanged handle shows that asking for the current colour again does not replace the pen.
    HPEN__* first = s.c()->pen;
    s.c()->setPenColor(colorRed);
    EXPECT_EQ(s.c()->pen, first);
    s.c()->setPenColor(colorBlue);
    EXPECT_EQ(s.c()->penColor, colorBlue);
}

TEST(CanvasPrimitives, RoundRectLeavesCorners) {
    Surface s;
    fillRoundRect(s.c(), colorWhite, makeRect(0, 0, 4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            bool corner = (x == 0 || x == 3) && (y == 0 || y == 3);
            EXPECT_EQ(s.at(x, y), corner ? kBack : colorWhite) << x << "," << y;
        }
}

TEST(CanvasPrimitives, GradientColumnsAndUnknownKind) {
    Surface s;
    drawGradient(s.c(), makeRect(0, 0, 4, 2), colorBlack, colorWhite, gradientLeftRight);
    // Column x of 4 lies x/4 of the way to white, rounded to nearest: 255/4 = 63.75 gives 64,
    // 127.5 gives 128 and 191.25 gives 191. The end colour itself is not reached.
    int expected[] = {0, 64, 128, 191};
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(s.at(x, 0), rgbColor(expected[x], expected[x], expected[x])) << x;
        EXPECT_EQ(s.at(x, 1), s.at(x, 0));
    }
    EXPECT_EQ(s.at(4, 0), kBack);
    Surface t;
    drawGradient(t.c(), makeRect(0, 0, 10, 10), colorBlack, colorWhite, 3);
    EXPECT_EQ(t.painted().right, -1);
    Surface u;
    // Five rows give a half height of 5 / 2 = 2, so row 2 is fully the second colour and rows 0
    // and 4 the first. A single row makes that half height zero, and the row must then take the
    // second colour.
    drawGradient(u.c(), makeRect(0, 0, 3, 5), colorBlack, colorWhite, gradientToMiddleV);  // d = 2
    EXPECT_EQ(u.at(1, 0), colorBlack);
    EXPECT_EQ(u.at(1, 2), colorWhite);
    EXPECT_EQ(u.at(1, 4), colorBlack);
    drawGradient(u.c(), makeRect(0, 0, 3, 1), colorBlack, colorWhite, gradientToMiddleV);  // one row: no NaN
    EXPECT_EQ(u.at(1, 0), colorWhite);
}

TEST(CanvasPrimitives, GlossyShinesTheTopHalf) {
    Surface s;
    Color base = rgbColor(0, 0, 200);
    drawGlossy(s.c(), makeRect(0, 0, 10, 10), base, 0.5f, 0);
    EXPECT_EQ(s.at(5, 0), mixColor(base, colorWhite, 0.5f));
    EXPECT_EQ(s.at(5, 9), base);
    Surface t;
    // A negative strength moves the shine: the top row keeps the base colour and the bottom row
    // changes.
    drawGlossy(t.c(), makeRect(0, 0, 10, 10), base, -0.5f, 0);
    EXPECT_EQ(t.at(5, 0), base);
    EXPECT_NE(t.at(5, 9), base);
}

TEST(CanvasText, CentredByDefaultAndTopLeftOnRequest) {
    Surface s(120, 40);
    s.c()->drawText(colorWhite, CStr("Hello"), makeRect(0, 0, 120, 40), 0);
    CRect p = s.painted();
    ASSERT_GT(p.right, 0) << "no glyphs drawn";
    // The middle of the 120 x 40 rectangle is (60, 20); the tolerances leave room for the blank
    // space a font keeps around its glyphs.
    EXPECT_NEAR((p.left + p.right) / 2, 60, 3);
    EXPECT_NEAR((p.top + p.bottom) / 2, 20, 4);
    int width = s.c()->textWidth(CStr("Hello"));
    EXPECT_NEAR(width, p.right - p.left, 3);
    Surface t(120, 40);
    t.c()->drawText(colorWhite, CStr("Hello"), makeRect(0, 0, 120, 40), textLeft | textTop);
    CRect q = t.painted();
    EXPECT_LT(q.left, 3);
    EXPECT_LT(q.top, 6);
}

TEST(CanvasClip, IntersectAndLocalCut) {
    Surface s;
    s.c()->clip = makeRect(0, 0, 40, 30);
    CRect before = s.c()->intersectClip(makeRect(-5, 4, 20, 50));
    EXPECT_EQ(before.right, 40);
    CRect c = s.c()->clip;
    EXPECT_EQ(c.left, 0); EXPECT_EQ(c.top, 4); EXPECT_EQ(c.right, 20); EXPECT_EQ(c.bottom, 30);
    s.c()->originX = 10;
    // Canvas columns 0 to 30 are surface columns 10 to 40 at this origin; the clip ends at 20,
    // which is 10 again in canvas coordinates.
    CRect local = s.c()->clipToCanvas(makeRect(0, 0, 30, 10));
    EXPECT_EQ(local.left, 0); EXPECT_EQ(local.right, 10); EXPECT_EQ(local.top, 4);
}

TEST(CanvasPixels, SetAndGetThroughOrigin) {
    Surface s;
    s.c()->originX = 3;
    s.c()->originY = 4;
    s.c()->setPixel(1, 1, colorRed);
    EXPECT_EQ(s.at(4, 5), colorRed);
    EXPECT_EQ(s.c()->getPixel(1, 1), colorRed);
}

TEST(Cursors, TableHasTenCursors) {
    loadCursors();
    for (int i = 1; i <= 10; ++i) EXPECT_NE(cursorHandle(i), nullptr) << i;
    EXPECT_EQ(cursorHandle(0), cursorHandle(1));
}

}  // namespace
