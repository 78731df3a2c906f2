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
