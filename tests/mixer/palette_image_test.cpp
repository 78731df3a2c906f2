#include <gtest/gtest.h>

#include <vector>

#include "mixer/palette_image.h"

namespace {

uint32_t run(int index, int length) { return (static_cast<uint32_t>(index) << 16) | static_cast<uint32_t>(length); }

}  // namespace

TEST(PaletteImage, AlphaZeroKeepsAlpha255OverwritesOthersBlend) {
    CPaletteImage img;
    img.width = 4;
    img.height = 2;
    // Palette colours are 0x00BBGGRR below the alpha byte.
    img.palette = {0x00000000u, 0xFF0000FFu, 0x80FF0000u};
    img.runs = {run(0, 2), run(1, 0), run(1, 3), run(2, 2), run(1, 1)};
    std::vector<uint32_t> px(4 * 3, 0x00102030u);  // stride 4, one spare row
    img.drawTo(px.data(), 4, 3, 4);
    EXPECT_EQ(px[0], 0x00102030u);  // alpha 0: the background stays
    EXPECT_EQ(px[1], 0x00102030u);
    EXPECT_EQ(px[2], 0x00FF0000u);  // opaque red, as 0x00RRGGBB
    EXPECT_EQ(px[4], 0x00FF0000u);
    // Blue at alpha 128 over (0x10, 0x20, 0x30): c a / 255 + (255 - a) p / 255.
    const uint32_t r = 0x10 * 127 / 255, g = 0x20 * 127 / 255, b = 255 * 128 / 255 + 0x30 * 127 / 255;
    EXPECT_EQ(px[5], (r << 16) | (g << 8) | b);
    EXPECT_EQ(px[7], 0x00FF0000u);
    EXPECT_EQ(px[8], 0x00102030u);  // the spare row is never reached
}

TEST(PaletteImage, OtherFormatsTinyImagesAndRunsPastTheEndDrawNothingOutside) {
    CPaletteImage img;
    img.width = 2;
    img.height = 2;
    img.palette = {0xFFFFFFFFu};
    img.runs = {run(0, 60000), run(7, 3)};
    std::vector<uint32_t> px(3 * 3, 0);
    img.drawTo(px.data(), 3, 3, 3);
    EXPECT_EQ(px[0], 0x00FFFFFFu);
    EXPECT_EQ(px[4], 0x00FFFFFFu);
    EXPECT_EQ(px[2], 0u);
    EXPECT_EQ(px[6], 0u);
    std::fill(px.begin(), px.end(), 0u);
    img.format = 8;
    img.drawTo(px.data(), 3, 3, 3);
    EXPECT_EQ(px[0], 0u);
    img.format = 16;
    img.width = 1;
    img.height = 1;
    img.drawTo(px.data(), 3, 3, 3);
    EXPECT_EQ(px[0], 0u);
    // An image larger than the target is not drawn.
    img.width = 4;
    img.height = 4;
    img.drawTo(px.data(), 3, 3, 3);
    EXPECT_EQ(px[0], 0u);
}

TEST(KnobImage, FramesSweepFromLowerLeftToLowerRight) {
    const int size = 32, frames = 33;
    const CPaletteImage img = makeKnobImage(size, frames);
    ASSERT_EQ(img.width, size);
    ASSERT_EQ(img.height, size * frames);
    std::vector<uint32_t> px(size * size * frames, 0);
    img.drawTo(px.data(), size, size * frames, size);
    auto orangeIn = [&](int frame, int x0, int y0) {
        int n = 0;
        for (int y = y0; y < y0 + size / 2; ++y)
            for (int x = x0; x < x0 + size / 2; ++x) {
                const uint32_t p = px[(frame * size + y) * size + x];
                if (((p >> 16) & 0xff) > 200 && ((p >> 8) & 0xff) > 90 && ((p >> 8) & 0xff) < 160) ++n;
            }
        return n;
    };
    EXPECT_GT(orangeIn(0, 0, size / 2), 5);
    EXPECT_LT(orangeIn(0, size / 2, size / 2), 3);  // the hub only
    EXPECT_GT(orangeIn(frames - 1, size / 2, size / 2), 5);
    EXPECT_LT(orangeIn(frames - 1, 0, size / 2), 3);
    // The corners stay transparent (the ground shows).
    EXPECT_EQ(px[0], 0u);
    EXPECT_LT(img.palette.size(), 4096u);
}
