#include <gtest/gtest.h>

#include "framework/gui/bitmap.h"
#include "gui_test_support.h"

namespace {

TEST(CBitmap, StrideIsPaddedToFourBytes) {
    EXPECT_EQ(CBitmap::strideFor(12, 24), 36);
    EXPECT_EQ(CBitmap::strideFor(13, 24), 40);
    EXPECT_EQ(CBitmap::strideFor(33, 1), 8);
    CBitmap b(13, 20, 24);
    EXPECT_EQ(b.canvas->dibStride, 40);
    EXPECT_NE(b.pixels, nullptr);
    EXPECT_EQ(b.canvas->surfaceWidth, 13);
    EXPECT_EQ(b.canvas->clip.bottom, 20);
    CBitmap screen(8, 8, 0);
    EXPECT_EQ(screen.pixels, nullptr);
    screen.canvas->fillRect(colorRed, makeRect(0, 0, 8, 8));
    EXPECT_EQ(screen.canvas->getPixel(2, 2), colorRed);
}

TEST(CBitmap, TileCutsEdgeTilesWithoutScaling) {
    CBitmap tile(16, 16, 32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) tile.canvas->setPixel(x, y, rgbColor(x * 10, y * 10, 7));
    CBitmap dst(50, 30, 32);
    dst.canvas->fillRect(colorBlack, makeRect(0, 0, 50, 30));
    dst.canvas->tileBitmap(&tile, 0, 0, 40, 20);
    EXPECT_EQ(pixelAt(dst, 0, 0), rgbColor(0, 0, 7));
    EXPECT_EQ(pixelAt(dst, 17, 3), rgbColor(10, 30, 7));
    EXPECT_EQ(pixelAt(dst, 39, 19), rgbColor(70, 30, 7));  // third tile 8 wide, second row 4 high
    EXPECT_EQ(pixelAt(dst, 40, 5), colorBlack);
    EXPECT_EQ(pixelAt(dst, 5, 20), colorBlack);
}

TEST(CBitmap, StretchRepeatsPixels) {
    CBitmap src(2, 1, 32);
    src.canvas->setPixel(0, 0, colorRed);
    src.canvas->setPixel(1, 0, colorBlue);
    CBitmap dst(8, 2, 32);
    dst.canvas->stretchBitmap(&src, 0, 0, 8, 2, 0, 0, 2, 1);
    EXPECT_EQ(pixelAt(dst, 3, 1), colorRed);
    EXPECT_EQ(pixelAt(dst, 4, 0), colorBlue);
}

TEST(CBitmap, XorRopAndClipRegion) {
    CBitmap b(10, 10, 32);
    b.canvas->fillRect(rgbColor(0xF0, 0, 0), makeRect(0, 0, 10, 10));
    b.canvas->setRop(1);
    b.canvas->setPenColor(rgbColor(0xFF, 0, 0));
    b.canvas->line(0, 2, 10, 2);
    EXPECT_EQ(pixelAt(b, 4, 2), rgbColor(0x0F, 0, 0));
    b.canvas->setRop(0);
    b.canvas->line(0, 3, 10, 3);
    EXPECT_EQ(pixelAt(b, 4, 3), rgbColor(0xFF, 0, 0));

    CRect none = b.canvas->setClipRect(2, 2, 4, 4);
    EXPECT_EQ(none.right, 0);
    b.canvas->setPenColor(colorWhite);
    b.canvas->line(0, 5, 10, 5);  // outside the region: not drawn
    b.canvas->line(0, 3, 10, 3);
    EXPECT_EQ(pixelAt(b, 6, 3), rgbColor(0xFF, 0, 0));
    EXPECT_EQ(pixelAt(b, 3, 3), colorWhite);
    CRect previous = b.canvas->setClipRect(0, 0, 0, 0);
    EXPECT_EQ(previous.right, 4);
    b.canvas->line(0, 5, 10, 5);
    EXPECT_EQ(pixelAt(b, 6, 5), colorWhite);
}

}  // namespace

namespace {

// A source whose every pixel differs from its neighbours.
void fillDistinct(CBitmap* b) {
    for (int y = 0; y < b->height; ++y)
        for (int x = 0; x < b->width; ++x) b->canvas->setPixel(x, y, rgbColor(x * 30 + 5, y * 40 + 9, 77));
}

int floorMod(int64_t v, int m) { return static_cast<int>(((v % m) + m) % m); }

}  // namespace

// Tiles of a rectangle far larger than the surface, drawn through a canvas
// whose origin is moved and whose clip region cuts the surface: every pixel
// the clip lets through shows the tile it would show from the rectangle's
// own corner (the cut tiles at the right and the bottom too), nothing
// outside the clip changes.
TEST(CBitmap, TilesOfAHugeRectangleKeepTheirPlacesInsideTheClip) {
    CBitmap tile(7, 5, 32);
    fillDistinct(&tile);
    struct Case {
        const char* what;
        int left, top, right, bottom;  // canvas coordinates
        int originX, originY;
        CRect clip;  // device coordinates, all zero for none
    };
    const Case cases[] = {
        {"reaching far left and up", -1000003, -2000001, 2000000000, 1000000000, 0, 0, {0, 0, 0, 0}},
        {"ending inside, moved origin, clipped", -999999, -33, 41, 23, -13, 4, {6, 3, 50, 25}},
        {"starting inside, clipped", 17, 9, 1 << 30, 1 << 30, 5, -2, {10, 2, 44, 26}},
        {"far right of the clip", 300, 0, 2000000, 30, 0, 0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CBitmap dst(60, 30, 32);
        dst.canvas->fillRect(colorBlack, makeRect(0, 0, 60, 30));
        const bool clipped = c.clip.right != 0;
        if (clipped) dst.canvas->setClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        dst.canvas->originX = c.originX;
        dst.canvas->originY = c.originY;
        dst.canvas->tileBitmap(&tile, c.left, c.top, c.right, c.bottom);
        dst.canvas->originX = dst.canvas->originY = 0;
        dst.canvas->setClipRect(0, 0, 0, 0);
        int wrong = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const int64_t cx = int64_t(x) - c.originX, cy = int64_t(y) - c.originY;
                const bool inClip = !clipped || (x >= c.clip.left && x < c.clip.right && y >= c.clip.top &&
                                                 y < c.clip.bottom);
                const bool inRect = cx >= c.left && cx < c.right && cy >= c.top && cy < c.bottom;
                const Color expected = inClip && inRect ? pixelAt(tile, floorMod(cx - c.left, 7), floorMod(cy - c.top, 5))
                                                        : colorBlack;
                if (pixelAt(dst, x, y) != expected && wrong++ < 3)
                    ADD_FAILURE() << c.what << " at " << x << "," << y;
            }
        EXPECT_EQ(0, wrong) << c.what;
    }
}

// A stretch wider or taller than the view draws only its share of the
// source: each pixel the clip lets through shows what the whole stretch
// shows there, also at the clip's edges and with the origin moved.
TEST(CBitmap, AHugeStretchShowsInsideTheClipWhatTheWholeStretchShows) {
    CBitmap src(7, 3, 32);
    fillDistinct(&src);
    const int kWide = 40000;
    CBitmap whole(kWide, 3, 32);
    whole.canvas->stretchBitmap(&src, 0, 0, kWide, 3, 0, 0, 7, 3);
    // On a surface that shows all of it the stretch is drawn whole: the
    // source's columns in order, each over a seventh.
    for (int k = 0; k < 7; ++k)
        for (int y = 0; y < 3; ++y)
            ASSERT_EQ(pixelAt(src, k, y), pixelAt(whole, (2 * k + 1) * kWide / 14, y)) << k << "," << y;
    struct Case {
        int viewX;  // the canvas x shown at the surface's left edge
        CRect clip;
    };
    for (const Case& c : {Case{0, {0, 0, 0, 0}}, Case{5713, {3, 0, 97, 3}}, Case{19950, {11, 1, 61, 3}},
                          Case{kWide - 100, {0, 0, 0, 0}}, Case{kWide - 57, {20, 0, 100, 2}}}) {
        CBitmap dst(100, 3, 32);
        dst.canvas->fillRect(colorBlack, makeRect(0, 0, 100, 3));
        const bool clipped = c.clip.right != 0;
        if (clipped) dst.canvas->setClipRect(c.clip.left, c.clip.top, c.clip.right, c.clip.bottom);
        dst.canvas->originX = -c.viewX;
        dst.canvas->stretchBitmap(&src, 0, 0, kWide, 3, 0, 0, 7, 3);
        dst.canvas->originX = 0;
        dst.canvas->setClipRect(0, 0, 0, 0);
        int wrong = 0;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 100; ++x) {
                const bool inClip = !clipped || (x >= c.clip.left && x < c.clip.right && y >= c.clip.top &&
                                                 y < c.clip.bottom);
                const int64_t cx = int64_t(x) + c.viewX;
                const Color expected = inClip && cx < kWide ? pixelAt(whole, static_cast<int>(cx), y) : colorBlack;
                if (pixelAt(dst, x, y) != expected && wrong++ < 3)
                    ADD_FAILURE() << c.viewX << " at " << x << "," << y;
            }
        EXPECT_EQ(0, wrong) << c.viewX;
    }
}
