#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "framework/base/mem_stream.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/picture.h"
#include "framework/gui/view_look_elements.h"
#include "gui_test_support.h"
#include "region_check.h"
#include "png_bytes.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Deflate bits, least significant first; Huffman codes go most significant first.
struct BitWriter {
    Bytes out;
    int used = 8;
    void bit(int b) {
        if (used == 8) {
            out.push_back(0);
            used = 0;
        }
        if (b) out.back() |= (uint8_t)(1 << used);
        used++;
    }
    void code(uint32_t c, int n) {
        for (int i = n - 1; i >= 0; i--) bit((c >> i) & 1);
    }
};

// A zlib stream of `count` zero bytes: one fixed-Huffman block of a literal
// and matches of 258 at distance 1 (about 13 bits per 258 bytes).
Bytes zerosZlib(uint32_t count) {
    BitWriter w;
    w.bit(1);  // final block
    w.bit(1);  // fixed Huffman (type 1)
    w.bit(0);
    uint32_t left = count;
    w.code(0x30, 8);  // literal 0
    left--;
    while (left >= 258) {
        w.code(0xc5, 8);  // length 258 (symbol 285)
        w.code(0, 5);     // distance 1
        left -= 258;
    }
    for (; left; left--) w.code(0x30, 8);
    w.code(0, 7);  // end of block
    uint32_t a = 1, b = (uint32_t)(((uint64_t)count) % 65521);  // adler-32 of zeros
    Bytes z = {0x78, 0x01};
    z.insert(z.end(), w.out.begin(), w.out.end());
    putBE32(z, b << 16 | a);
    return z;
}

// A black 1-bit greyscale PNG of that size: a few kilobytes for 4096 x 4096.
Bytes blackPng(uint32_t size) {
    Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes ihdr;
    putBE32(ihdr, size);
    putBE32(ihdr, size);
    ihdr.insert(ihdr.end(), {1, 0, 0, 0, 0});
    appendChunk(png, "IHDR", ihdr);
    appendChunk(png, "IDAT", zerosZlib(size * (1 + (size + 7) / 8)));
    appendChunk(png, "IEND", {});
    return png;
}

std::string writeFile(const std::string& name, const Bytes& bytes) {
    std::string path = testTempDir() + name;
    CMemStream s;
    s.write(bytes.data(), (int)bytes.size());
    EXPECT_TRUE(s.saveToFile(path.c_str()));
    return path;
}

// Elements beyond the framework's, as the program's other libraries add them.
CLookElement extraElements[60];

// The framework's elements, the views' and enough more for about a hundred.
class WideLook : public CLookElements {
public:
    WideLook() { reset(); }
    void reset() override {
        CLookElements::reset();
        registerViewLookElements(this);
        for (int i = 0; i < 60 && elementCount < maxElements; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "extra%02d", i);
            addElement(name, &extraElements[i], lookHasFill | lookHasFrame, 0, 0);
            extraElements[i].setFillColor(colorBlack);
        }
    }
};

// Bytes of the distinct caches the elements hold.
int64_t elementCacheBytes(const CLookElements& look) {
    std::set<CBitmap*> seen;
    int64_t total = 0;
    for (int i = 0; i < look.elementCount; i++) {
        CBitmap* b = look.elements[i]->cache;
        if (b && seen.insert(b).second) total += (int64_t)CBitmap::strideFor(b->width, b->bits) * b->height;
    }
    return total;
}

TEST(LookCache, ElementsNamingOneLargeImageShareOneCache) {
    const int64_t fullPicture = (int64_t)4096 * 4096 * 4;
    std::string png = writeFile("black.png", blackPng(4096));
    WideLook look;
    ASSERT_GE(look.elementCount, 100);
    CLookImage* image = new CLookImage;
    ASSERT_TRUE(image->loadFile(png.c_str()));
    ASSERT_EQ(image->width, 4096);
    look.images.add(image);
    // A user picks the picture for every element in the looks editor and saves.
    for (int i = 0; i < look.elementCount; i++) look.elements[i]->setFillImage(image);
    std::string qvl = testTempDir() + "one_picture.qvl";
    ASSERT_TRUE(look.save(qvl.c_str()));
    CMemStream file;
    ASSERT_TRUE(file.loadFromFile(qvl.c_str()));
    EXPECT_LT(file.getSize(), 128 * 1024);

    ASSERT_TRUE(look.load(qvl.c_str()));
    ASSERT_EQ(look.images.count, 1);
    CBitmap sheet(40, 20, 32);
    for (int i = 0; i < look.elementCount; i++) {
        CLookElement* e = look.elements[i];
        sheet.canvas->fillRect(colorWhite, makeRect(0, 0, 40, 20));
        drawSkinItem(sheet.canvas, makeRect(0, 0, 40, 20), e, skinNoFrame);
        // Only elements with a fill of their own keep the picture in a file.
        if (e->flags & lookHasFill) {
            ASSERT_EQ(e->fill, lookFillImage) << e->name;
            ASSERT_EQ(pixelAt(sheet, 20, 10), colorBlack) << e->name;
        }
        // One full-size cache, plus strips for the elements of a set width or height.
        ASSERT_LE(elementCacheBytes(look), fullPicture + fullPicture / 8) << e->name;
    }
    EXPECT_LE(lookImageCacheBytes(), fullPicture + fullPicture / 8);
}

// Elements whose fills are drawn at the largest cache size.
CLookElement bigElements[3];

class BigCacheLook : public CLookElements {
public:
    BigCacheLook() { reset(); }
    void reset() override {
        CLookElements::reset();
        for (int i = 0; i < 3; i++) {
            char name[16];
            std::snprintf(name, sizeof name, "big%d", i);
            addElement(name, &bigElements[i], lookHasFill | lookHasFrame, maxLookCacheSize, maxLookCacheSize);
        }
    }
};

// Three pictures at 4096 x 4096 painted in one window, over and over: each
// is drawn into its cache once and then only copied. A cache drawn again
// would lose the mark put into its corner.
TEST(LookCache, DistinctLargeCachesPaintedByTurnsAreDrawnOnce) {
    BigCacheLook look;
    const char* files[] = {"looks/wide_100x40.png", "looks/transport_130x25.png", "png/rgba8.png"};
    for (int i = 0; i < 3; i++) {
        CLookImage* image = new CLookImage;
        ASSERT_TRUE(image->loadFile(testDataPath(files[i]).c_str())) << files[i];
        look.images.add(image);
        bigElements[i].setFillImage(image);
    }
    const Color mark = rgbColor(255, 0, 255);
    const int last = maxLookCacheSize - 1;
    CBitmap sheet(40, 20, 32);
    int64_t oneCache = 0;
    for (CLookElement& e : bigElements) {
        drawSkinItem(sheet.canvas, makeRect(0, 0, 40, 20), &e, 0);
        ASSERT_NE(e.cache, nullptr) << e.name;
        ASSERT_EQ(e.cache->width, maxLookCacheSize);
        e.cache->canvas->fillRect(mark, makeRect(last, last, last + 1, last + 1));
        oneCache = (int64_t)CBitmap::strideFor(maxLookCacheSize, e.cache->bits) * maxLookCacheSize;
    }
    for (int round = 0; round < 4; round++)
        for (CLookElement& e : bigElements) drawSkinItem(sheet.canvas, makeRect(0, 0, 40, 20), &e, 0);
    for (CLookElement& e : bigElements) {
        EXPECT_NE(e.cache, nullptr) << e.name;
        if (e.cache) EXPECT_EQ(pixelAt(*e.cache, last, last), mark) << e.name;
    }
    EXPECT_GE(lookImageCacheBytes(), 3 * oneCache);
}

// What an element with an image fill painted when each element drew its
// own cache: the picture over the background it was drawn on, at the
// element's cache size, tiled.
void paintOwnCache(CCanvas* c, CRect r, const CLookElement* e, Color background) {
    CLookImage* image = e->fillImage;
    int w = minInt(e->cacheWidth >= 1 ? e->cacheWidth : image->width, maxLookCacheSize);
    int h = minInt(e->cacheHeight >= 1 ? e->cacheHeight : image->height, maxLookCacheSize);
    CBitmap cache(w, h, screenBitsPerPixel());
    cache.canvas->fillRect(background, makeRect(0, 0, image->width, image->height));
    image->draw(cache.canvas);
    CRect t = e->frame == 1 && e->shape == 1 ? makeRect(r.left + 1, r.top, r.right - 1, r.bottom) : r;
    c->tileBitmap(&cache, t.left, t.top, t.right, t.bottom);
    if (e->frame == 1) {
        if (e->shape == 1) drawRoundFrame(c, e->frameColor, r);
        else if (e->shape == 0) c->frameRect(e->frameColor, r);
    }
}

// Bytes of the distinct shared caches the look's elements hold.
int64_t sharedCacheBytes(const CLookElements& look) {
    std::set<CBitmap*> seen;
    int64_t total = 0;
    for (int i = 0; i < look.elementCount; i++) {
        CLookElement* e = look.elements[i];
        if (e->cache && e->cacheShared && seen.insert(e->cache).second)
            total += (int64_t)CBitmap::strideFor(e->cache->width, e->cache->bits) * e->cache->height;
    }
    return total;
}

// Image fills of a look with a few small pictures at the elements' own
// cache sizes, some elements naming one picture: shared, or drawn before
// the window background changed, each paints what its own cache painted.
// A cache no element holds any more is freed.
TEST(LookCache, SharedCachesPaintWhatOwnCachesPainted) {
    CLookElements look;
    const char* files[] = {"looks/wide_100x40.png", "looks/transport_130x25.png", "png/rgba8.png"};
    CLookImage* images[3];
    for (int i = 0; i < 3; i++) {
        images[i] = new CLookImage;
        ASSERT_TRUE(images[i]->loadFile(testDataPath(files[i]).c_str())) << files[i];
        look.images.add(images[i]);
    }
    struct Use {
        CLookElement* e;
        int image;
    };
    // Sizes 0 x 0, 0 x 20, 20 x 0, 16 x 0, 16 x 16, 0 x 18; framed and cut corners.
    const Use uses[] = {{&lookPanel, 0},        {&lookButton, 0},       {&lookCaption, 0},
                        {&lookMenuBarSel, 2},   {&lookTree, 1},         {&lookListBox, 0},
                        {&lookScrollBarVert, 1}, {&lookScrollBarLeft, 2}, {&lookTreeSel, 2},
                        {&lookValue, 1}};
    const int n = (int)(sizeof uses / sizeof uses[0]);
    for (const Use& u : uses) u.e->setFillImage(images[u.image]);
    look.applyAll();
    std::vector<Color> background(n, lookWinBkgnd.fillColor);

    const int cellW = 150, cellH = 50;
    CBitmap got(cellW, n * cellH, 32), want(cellW, n * cellH, 32);
    auto cell = [&](int i) { return makeRect(5, i * cellH + 5, cellW - 5, (i + 1) * cellH - 5); };
    auto check = [&](const char* when, std::initializer_list<int> order) {
        for (CBitmap* b : {&got, &want}) b->canvas->fillRect(colorWhite, makeRect(0, 0, b->width, b->height));
        for (int i : order) drawSkinItem(got.canvas, cell(i), uses[i].e, 0);
        for (int i = 0; i < n; i++) paintOwnCache(want.canvas, cell(i), uses[i].e, background[i]);
        for (int i = 0; i < n; i++)
            EXPECT_EQ(regionDifference(got, want, makeRect(0, i * cellH, cellW, (i + 1) * cellH)), "")
                << when << ": " << uses[i].e->name;
    };
    check("first paint", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(lookPanel.cache, lookButton.cache);

    // The background changes; only the panel is applied again and takes it.
    lookWinBkgnd.setFillColor(rgbColor(10, 90, 30));
    look.applyElement(&lookPanel);
    background[0] = lookWinBkgnd.fillColor;
    check("new background", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0});
    EXPECT_NE(lookPanel.cache, lookButton.cache);


    // Every element takes the new background: the old caches go.
    look.applyAll();
    background.assign(n, lookWinBkgnd.fillColor);
    check("all applied", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    EXPECT_EQ(lookPanel.cache, lookButton.cache);
    EXPECT_EQ(lookImageCacheBytes(), sharedCacheBytes(look));
}

}  // namespace
