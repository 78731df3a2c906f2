// The share page's pictures: their sizes and palettes, and how they paint
// over a background: alpha 0 keeps it, 128 weighs 128:127, and a new
// background changes only the pixels that are not opaque.
#include <gtest/gtest.h>

#include <vector>

#include "export/export_images.h"
#include "mixer/palette_image.h"

namespace {

std::vector<uint32_t> exportImagePixels(const CPaletteImage& img, uint32_t background) {
    std::vector<uint32_t> px(static_cast<size_t>(img.width) * img.height, background);
    img.drawTo(px.data(), img.width, img.height, img.width);
    return px;
}

}  // namespace

TEST(ExportImages, TheButtonPicturesHaveTheirSizesAndCoverTheirArea) {
    struct Case {
        void (*make)(CPaletteImage*);
        int width;
    };
    for (Case c : {Case{makeExportImageB, 200}, Case{makeExportImageC, 220}}) {
        CPaletteImage img;
        c.make(&img);
        EXPECT_EQ(img.format, 16);
        EXPECT_EQ(img.width, c.width);
        EXPECT_EQ(img.height, 24);
        EXPECT_EQ(img.palette.size(), 296u);
        int64_t covered = 0;
        for (uint32_t run : img.runs) {
            covered += run & 0xffff;
            EXPECT_LT(run >> 16, img.palette.size());
        }
        EXPECT_EQ(covered, static_cast<int64_t>(c.width) * 24);
        // Made again, the same picture (old runs are dropped).
        const std::vector<uint32_t> runs = img.runs;
        c.make(&img);
        EXPECT_EQ(img.runs, runs);
    }
}

TEST(ExportImages, ANewBackgroundChangesOnlyThePixelsThatAreNotOpaque) {
    CPaletteImage img;
    makeExportImageB(&img);
    const std::vector<uint32_t> grey = exportImagePixels(img, 0x00808080);
    const std::vector<uint32_t> blue = exportImagePixels(img, 0x000000FF);
    // Which palette entry each pixel got.
    std::vector<uint32_t> colour;
    for (uint32_t run : img.runs)
        for (uint32_t i = 0; i < (run & 0xffff); i++) colour.push_back(img.palette[run >> 16]);
    int opaque = 0, clear = 0, blended = 0;
    for (size_t i = 0; i < colour.size(); i++) {
        const uint32_t a = colour[i] >> 24;
        if (a == 255) {
            EXPECT_EQ(grey[i], blue[i]) << i;
            opaque++;
        } else if (a == 0) {
            EXPECT_EQ(grey[i], 0x00808080u) << i;
            EXPECT_EQ(blue[i], 0x000000FFu) << i;
            clear++;
        } else {
            EXPECT_NE(grey[i], blue[i]) << i;
            blended++;
        }
    }
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);  // the rounded corners
    EXPECT_GT(blended, 0);
}

TEST(ExportImages, HalfAlphaWeighsTheColour128To127) {
    CPaletteImage img;
    img.width = 2;
    img.height = 1;
    // 0x00BBGGRR with alpha on top: red 200 at alpha 128, then alpha 0.
    img.palette = {0x800000C8u, 0x00FFFFFFu};
    img.runs = {1u | (0u << 16), 1u | (1u << 16)};
    uint32_t px[2] = {0x00643214, 0x00643214};  // 0x00RRGGBB: 100, 50, 20
    img.drawTo(px, 2, 1, 2);
    const uint32_t r = 200 * 128 / 255 + 100 * 127 / 255, g = 0 + 50 * 127 / 255, b = 0 + 20 * 127 / 255;
    EXPECT_EQ(px[0], (r << 16) | (g << 8) | b);
    EXPECT_EQ(px[1], 0x00643214u);
}
