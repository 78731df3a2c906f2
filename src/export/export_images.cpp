#include "export/export_images.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "mixer/palette_image.h"

namespace {

constexpr int kImageHeight = 24;
constexpr int kCornerLevels = 11;  // alpha steps of a corner's edge
constexpr int kTextLevels = 31;    // the word's shades, faint to full
constexpr int kRadius = 6;
constexpr int kGlyphScale = 2;

// 5 x 7 glyphs, a row a byte, bit 4 the leftmost column.
struct CGlyph {
    char letter;
    uint8_t rows[7];
};
const CGlyph kGlyphs[] = {
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}},
    {'N', {0x11, 0x19, 0x15, 0x13, 0x11, 0x11, 0x11}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}},
};

uint32_t abgr(uint32_t a, uint32_t r, uint32_t g, uint32_t b) { return (a << 24) | (b << 16) | (g << 8) | r; }

// The face's colour on row y: orange, lighter at the top.
uint32_t faceColour(int y, uint32_t alpha) {
    const uint32_t g = static_cast<uint32_t>(0x77 - (0x22 * y) / (kImageHeight - 1));
    return abgr(alpha, 0xFF, g, 0x11);
}

// Palette: per row the opaque face colour and its corner levels, then the
// word's shades. Index of row y at corner level k (k = kCornerLevels - 1
// opaque) and of the word's shade s.
int faceIndex(int y, int k) { return 1 + y * kCornerLevels + k; }
int textIndex(int s) { return 1 + kImageHeight * kCornerLevels + s; }

// Coverage 0..1 of pixel (x, y) by the rounded rectangle of w x h.
double cover(int x, int y, int w, int h) {
    const double px = x + 0.5, py = y + 0.5;
    double cx = px, cy = py;
    if (px < kRadius) cx = kRadius;
    else if (px > w - kRadius) cx = w - kRadius;
    else return 1.0;
    if (py < kRadius) cy = kRadius;
    else if (py > h - kRadius) cy = h - kRadius;
    else return 1.0;
    const double d = std::sqrt((px - cx) * (px - cx) + (py - cy) * (py - cy)) - kRadius;
    return d <= -0.5 ? 1.0 : d >= 0.5 ? 0.0 : 0.5 - d;
}

void makeButtonImage(CPaletteImage* image, int width, const char* word) {
    image->format = 16;
    image->width = width;
    image->height = kImageHeight;
    image->palette.clear();
    image->palette.push_back(abgr(0, 0, 0, 0));  // outside the face
    for (int y = 0; y < kImageHeight; y++)
        for (int k = 0; k < kCornerLevels; k++)
            image->palette.push_back(faceColour(y, static_cast<uint32_t>(255 * k / (kCornerLevels - 1))));
    for (int s = 0; s < kTextLevels; s++) {
        // White over the face's middle colour, from faint to full.
        const uint32_t a = static_cast<uint32_t>(96 + (255 - 96) * s / (kTextLevels - 1));
        const uint32_t base = faceColour(kImageHeight / 2, 255);
        const uint32_t r = 0xFF;
        const uint32_t g = (((base >> 8) & 0xFF) * (255 - a) + 255 * a) / 255;
        const uint32_t b = (((base >> 16) & 0xFF) * (255 - a) + 255 * a) / 255;
        image->palette.push_back(abgr(255, r, g, b));
    }
    // The pixels as palette indices, then as runs.
    std::vector<uint16_t> px(static_cast<size_t>(width) * kImageHeight, 0);
    for (int y = 0; y < kImageHeight; y++)
        for (int x = 0; x < width; x++) {
            const double c = cover(x, y, width, kImageHeight);
            const int k = static_cast<int>(c * (kCornerLevels - 1) + 0.5);
            px[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(k == 0 ? 0 : faceIndex(y, k));
        }
    const int n = static_cast<int>(std::strlen(word));
    const int advance = 6 * kGlyphScale;
    const int textW = n * advance - kGlyphScale;
    const int x0 = (width - textW) / 2, y0 = (kImageHeight - 7 * kGlyphScale) / 2;
    for (int i = 0; i < n; i++) {
        const CGlyph* glyph = nullptr;
        for (const CGlyph& g : kGlyphs)
            if (g.letter == word[i]) glyph = &g;
        if (!glyph) continue;
        for (int row = 0; row < 7; row++)
            for (int col = 0; col < 5; col++) {
                if (!(glyph->rows[row] & (0x10 >> col))) continue;
                for (int sy = 0; sy < kGlyphScale; sy++)
                    for (int sx = 0; sx < kGlyphScale; sx++) {
                        const int x = x0 + i * advance + col * kGlyphScale + sx;
                        const int y = y0 + row * kGlyphScale + sy;
                        px[static_cast<size_t>(y) * width + x] = static_cast<uint16_t>(textIndex(kTextLevels - 1));
                    }
            }
    }
    image->runs.clear();
    image->runs.reserve(static_cast<size_t>(width) * kImageHeight);
    size_t i = 0;
    while (i < px.size()) {
        size_t j = i + 1;
        while (j < px.size() && px[j] == px[i] && j - i < 0xFFFF) j++;
        image->runs.push_back(static_cast<uint32_t>(j - i) | (static_cast<uint32_t>(px[i]) << 16));
        i = j;
    }
}

}  // namespace

void makeExportImageB(CPaletteImage* image) {
    if (image) makeButtonImage(image, 200, "CONNECT");
}

void makeExportImageC(CPaletteImage* image) {
    if (image) makeButtonImage(image, 220, "DISCONNECT");
}
