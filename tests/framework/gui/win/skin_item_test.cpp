/*
 * Draws look elements into off-screen bitmaps and checks the resulting pixels. Apart from the
 * picture blend test, each test builds a CLookElements, calls applyAll and then passes elements to
 * drawSkinItem. The expected pixels are either fixed points, such as cut corners and edges, or a
 * second drawing made with the lower-level functions. Elements that use a texture also have their
 * cache checked: its size, its reuse, and whether it exists at all. The last test runs every
 * element against drawBySettings, which works out the same picture from the settings alone.
 */
#include <gtest/gtest.h>

#include "framework/gui/bitmap.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/picture.h"
#include "gui_test_support.h"
#include "region_check.h"
#include "test_support.h"

namespace {

// The three channels differ, so no grey of a black-to-white gradient can be mistaken for untouched
// paper.
const Color paper = rgbColor(250, 240, 230);

// A 32-bit bitmap filled with paper up front, so a pixel that still reads as paper was not drawn
// on.
struct Sheet {
    Sheet(int w, int h) : bmp(w, h, 32) { bmp.canvas->fillRect(paper, makeRect(0, 0, w, h)); }
    Color at(int x, int y) const { return pixelAt(bmp, x, y); }
    CBitmap bmp;
};

TEST(DrawSkinItem, NoFillAndNoFrameDrawsNothing) {
    CLookElements look;
    look.applyAll();
    Sheet s(40, 20);
    // All elements go onto the same sheet, one over the other; a stray pixel from a single one is
    // enough to fail the check below.
    for (int i = 0; i < look.elementCount; i++) drawSkinItem(s.bmp.canvas, makeRect(0, 0, 40, 20), look.elements[i], 6);
    // ASSERT stops at the first wrong pixel instead of reporting up to 800 of them.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 40; x++) ASSERT_EQ(s.at(x, y), paper) << x << "," << y;
}

TEST(DrawSkinItem, ListBoxFillsAndFramesWithCutCorners) {
    CLookElements look;
    look.applyAll();
    lookListBox.setFrame(1, colorRed);  // to tell the frame from the black fill
    Sheet s(30, 20);
    // Right and bottom are exclusive: the last pixels covered are x = 24 and y = 14, which is why
    // the checks below use 24 and 14 for the far edges.
    drawSkinItem(s.bmp.canvas, makeRect(5, 5, 25, 15), &lookListBox, 0);
    EXPECT_EQ(s.at(5, 5), paper);        // corner cut
    EXPECT_EQ(s.at(24, 14), paper);
    EXPECT_EQ(s.at(6, 5), colorRed);     // top edge
    EXPECT_EQ(s.at(5, 6), colorRed);     // left edge
    EXPECT_EQ(s.at(24, 10), colorRed);   // right edge
    EXPECT_EQ(s.at(15, 14), colorRed);   // bottom edge
    EXPECT_EQ(s.at(15, 10), colorBlack); // fill
    // One pixel left of the rectangle: nothing may spill out.
    EXPECT_EQ(s.at(4, 10), paper);
    // Without the frame: the fill alone, still without its corner pixels.
    Sheet t(30, 20);
    drawSkinItem(t.bmp.canvas, makeRect(5, 5, 25, 15), &lookListBox, skinNoFrame);
    EXPECT_EQ(t.at(5, 5), paper);
    // These two edge pixels were red with the frame; the fill has to reach them by itself.
    EXPECT_EQ(t.at(6, 5), colorBlack);
    EXPECT_EQ(t.at(5, 6), colorBlack);
}

TEST(DrawSkinItem, GradientIsStretchedFromItsCache) {
    CLookElements look;
    look.applyAll();
    lookMenuTabs.setGradient(colorBlack, colorWhite, 4);
    // Without a frame the outermost rows keep the gradient's own end colours, which are checked
    // below.
    lookMenuTabs.frame = 0;
    Sheet s(20, 66);
    drawSkinItem(s.bmp.canvas, makeRect(0, 0, 20, 66), &lookMenuTabs, 0);
    CBitmap* cache = lookMenuTabs.cache;
    ASSERT_NE(cache, nullptr);
    // The cache has its own size, whatever the target is; here 256 rows are squeezed into the 64
    // between the two end lines.
    EXPECT_EQ(cache->width, 256);
    EXPECT_EQ(cache->height, 256);
    EXPECT_EQ(s.at(5, 0), colorBlack);  // the line in the first colour
    EXPECT_EQ(s.at(5, 65), colorWhite); // the line in the second colour
    EXPECT_EQ(s.at(0, 0), paper);
    // Starts below 0 so that a black first row passes. The ramp is grey, so one channel is enough
    // to follow it.
    int previous = -1;
    for (int y = 1; y < 65; y++) {
        int r = s.at(10, y) & 0xff;
        EXPECT_GE(r, previous) << y;
        previous = r;
    }
    // Row 33 is the 32nd step of 64, so about 32 * 256 / 64 = 128. One row is worth 4 levels, and
    // the tolerance of 6 allows for one and a half rows.
    EXPECT_NEAR(s.at(10, 33) & 0xff, 128, 6);
    // A second paint reuses the cache.
    drawSkinItem(s.bmp.canvas, makeRect(0, 0, 20, 66), &lookMenuTabs, 0);
    EXPECT_EQ(lookMenuTabs.cache, cache);
}

TEST(DrawSkinItem, GlossyCacheIsTiledOnlyAtItsOwnHeight) {
    CLookElements look;
    look.applyAll();
    // A precondition: the sheets below are 20 high to match this, otherwise the cached path would
    // not be the one tested.
    ASSERT_EQ(lookCaption.cacheHeight, 20);
    Sheet tiled(300, 20), direct(300, 20);
    drawSkinItem(tiled.bmp.canvas, makeRect(0, 0, 300, 20), &lookCaption, 0);
    ASSERT_NE(lookCaption.cache, nullptr);
    EXPECT_EQ(lookCaption.cache->height, 20);
    // The expected picture: gloss between the two side columns, then a frame over all four edges,
    // which also closes those columns.
    drawGlossy(direct.bmp.canvas, makeRect(1, 0, 299, 20), colorGray40, 0.25f, 0);
    direct.bmp.canvas->frameRect(colorGray40, makeRect(0, 0, 300, 20));
    // Steps of 13 keep the loop short and still hit both side columns: 0 and 23 * 13 = 299.
    for (int y = 0; y < 20; y++)
        for (int x = 0; x < 300; x += 13) ASSERT_EQ(tiled.at(x, y), direct.at(x, y)) << x << "," << y;
    EXPECT_NE(tiled.at(100, 2), tiled.at(100, 15));  // the top half shines

    // Another height: drawn directly, the cache stays untouched.
    Sheet s(50, 33);
    drawSkinItem(s.bmp.canvas, makeRect(0, 0, 50, 33), &lookButton, 0);
    EXPECT_EQ(lookButton.cache, nullptr);
    EXPECT_EQ(s.at(0, 0), paper);  // round outline
    EXPECT_EQ(s.at(1, 0), colorGray40);
}

TEST(DrawSkinItem, ImageFillShowsThePictureOverTheWindowBackground) {
    CLookElements look;
    CLookImage* image = new CLookImage;
    ASSERT_TRUE(image->loadFile(testDataPath("png/rgba8.png").c_str()));
    look.images.add(image);
    lookPanel.setFillImage(image);
    look.applyAll();
    Sheet s(50, 40);
    drawSkinItem(s.bmp.canvas, makeRect(0, 0, 50, 40), &lookPanel, 0);
    ASSERT_NE(lookPanel.cache, nullptr);
    // The cache is as wide as the picture, not the panel, so it has to repeat: 50 pixels take two
    // full tiles of 21 and a part of a third.
    EXPECT_EQ(lookPanel.cache->width, 21);
    CPicture* pic = image->picture();
    ASSERT_TRUE(pic && pic->ok);
    // The samples sit on both sides of the tile seams (x 20 and 21, y 16 and 17) and inside later
    // tiles: x = 45 reads picture column 3, y = 30 reads row 13.
    for (int y : {0, 5, 16, 17, 30}) {
        for (int x : {0, 3, 20, 21, 45}) {
            // Alpha is in the top byte and red in the lowest, the order in which the channels are
            // taken apart below.
            uint32_t w = pic->pixelWord(x % 21, y % 17);
            int a = w >> 24;
            Color want = rgbColor(blendChannel(w & 0xff, 80, a), blendChannel((w >> 8) & 0xff, 80, a),
                                  blendChannel((w >> 16) & 0xff, 80, a));
            EXPECT_EQ(s.at(x, y), want) << x << "," << y;
        }
    }
}

TEST(DrawSkinItem, PictureBlendKeepsOrReplacesByAlpha) {
    CLookImage image;
    ASSERT_TRUE(image.loadFile(testDataPath("png/pal8_alpha.png").c_str()));
    CPicture* pic = image.picture();
    ASSERT_TRUE(pic->ok);
    Sheet s(21, 17);
    // Blends straight onto the sheet, without a look element, so paper is the background here.
    pic->blendOntoBitmap(&s.bmp);
    EXPECT_EQ(s.at(3, 14), paper);  // alpha 0
    uint32_t w = pic->pixelWord(15, 3);
    // Makes sure the sample pixel is opaque; with a lower alpha the comparison below would have to
    // include the paper.
    ASSERT_EQ(w >> 24, 255u);
    EXPECT_EQ(s.at(15, 3), (Color)(w & 0xffffff));  // alpha 255
}

// What drawSkinItem should draw for an element of the built-in look, from
// the element's settings alone: fills, cut-corner lines, outlines, frames.
void drawBySettings(CCanvas* c, CRect r, const CLookElement* e) {
    const int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    if (e->fill == lookFillSolid) {
        if (e->shape == 1) fillRoundRect(c, e->fillColor, r);
        else c->fillRect(e->fillColor, r);
    } else if (e->fill == lookFillTexture && e->texture == lookTextureGradient) {
        // A cache size of 0 stands for 256. The gradient is drawn at cache size and stretched
        // afterwards, because drawing it at the target size could round the colours differently.
        CBitmap texture(e->cacheWidth > 0 ? e->cacheWidth : 256, e->cacheHeight > 0 ? e->cacheHeight : 256, 32);
        drawGradient(texture.canvas, makeRect(0, 0, texture.width, texture.height), e->fillColor, e->fillColor2,
                     e->fillAlign);
        CRect target = r;
        bool across = e->fillAlign == gradientLeftRight || e->fillAlign == gradientToMiddleH;
        bool down = e->fillAlign == gradientTopBottom || e->fillAlign == gradientToMiddleV;
        // The colour at the far edge: a gradient to the middle comes back to its first colour, the
        // plain ones end in the second.
        Color second = e->fillAlign == gradientLeftRight || e->fillAlign == gradientTopBottom ? e->fillColor2 : e->fillColor;
        if (e->shape == 1 && across) {
            target = makeRect(l + 1, t, rr - 1, b);
            c->fillRect(e->fillColor, makeRect(l, t + 1, l + 1, b - 1));
            c->fillRect(second, makeRect(rr - 1, t + 1, rr, b - 1));
        } else if (e->shape == 1 && down) {
            // The end rows are solid lines that leave out the corner pixels, and the gradient is
            // stretched between them. For a 20 x 66 rectangle the lines are rows 0 and 65 from x =
            // 1 to 18, the gradient rows 1 to 64.
            target = makeRect(l, t + 1, rr, b - 1);
            c->fillRect(e->fillColor, makeRect(l + 1, t, rr - 1, t + 1));
            c->fillRect(second, makeRect(l + 1, b - 1, rr - 1, b));
        }
        c->stretchBitmap(&texture, target.left, target.top, target.right, target.bottom, 0, 0, texture.width,
                         texture.height);
    } else if (e->fill == lookFillTexture && e->texture == lookTextureGlossy) {
        drawGlossy(c, makeRect(l + 1, t, rr - 1, b), e->fillColor, e->effect, 0);
        if (e->shape == 1) drawRoundFrame(c, e->fillColor, r);
        else c->frameRect(e->fillColor, r);
    }
    // Comes last, since the frame covers the edge pixels of the fill.
    if (e->frame == 1) {
        if (e->shape == 1) drawRoundFrame(c, e->frameColor, r);
        else c->frameRect(e->frameColor, r);
    }
}

// Draws every element with its name: a sheet to look at (screenshots/look_elements.bmp
// in the test folder), each element compared with what its settings draw.
TEST(DrawSkinItem, AllElementsSheet) {
    CLookElements look;
    look.applyAll();
    const int cols = 3, cellW = 200, cellH = 26;
    // Rounds up, so a last row that is only partly filled still gets its space: 7 elements need (7
    // + 2) / 3 = 3 rows.
    int rows = (look.elementCount + cols - 1) / cols;
    CBitmap sheet(cols * cellW, rows * cellH, 32), want(cols * cellW, rows * cellH, 32);
    for (CBitmap* bmp : {&sheet, &want}) bmp->canvas->fillRect(rgbColor(200, 200, 200), makeRect(0, 0, bmp->width, bmp->height));
    // An item is 194 x 20 with a margin of 3 on each side of its cell. Item 4 is in column 1, row
    // 1: (203, 29) to (397, 49).
    auto cellOf = [&](int i) {
        return makeRect((i % cols) * cellW + 3, (i / cols) * cellH + 3, (i % cols + 1) * cellW - 3, (i / cols) * cellH + 23);
    };
    // Runs on both sheets with the same arguments, so names and check marks cancel out and a
    // difference can only come from the element itself.
    auto annotate = [&](CCanvas* c, CRect r, const CLookElement* e) {
        Color text = e->flags & lookHasText ? e->textColor : (e->flags & lookHasSymbol ? e->symbolColor : colorWhite);
        c->drawText(text, CStr(e->name), adjustRect(r, 6, 0, 0, 0), textLeft);
        if (e->flags & lookHasSymbol) drawCheckMark(c, e->symbolColor, makeRect(r.right - 20, r.top, r.right, r.bottom));
    };
    for (int i = 0; i < look.elementCount; i++) {
        drawSkinItem(sheet.canvas, cellOf(i), look.elements[i], 0);
        annotate(sheet.canvas, cellOf(i), look.elements[i]);
        drawBySettings(want.canvas, cellOf(i), look.elements[i]);
        annotate(want.canvas, cellOf(i), look.elements[i]);
    }
    // Saved before the comparison, so the picture is there to look at when an element fails.
    EXPECT_FALSE(saveScreenshot(sheet, "look_elements").empty());
    for (int i = 0; i < look.elementCount; i++) {
        CRect r = cellOf(i);
        // Compares the cell with its margin, which also catches drawing outside the item's
        // rectangle.
        EXPECT_EQ(regionDifference(sheet, want, makeRect(r.left - 3, r.top - 3, r.right + 3, r.bottom + 3)), "")
            << look.elements[i]->name;
    }
    // The comparison above takes its colours from the settings, so a changed setting would pass
    // it; this pins one colour in the first cell.
    EXPECT_EQ(pixelAt(sheet, 100, 13), colorGray80);  // winbkgnd
}

}  // namespace
