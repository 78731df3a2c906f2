/*
 * Draws a two-channel level meter from two prepared bitmaps of equal size, one lit and one unlit.
 * build() paints their stripes once, picture() turns levels and peaks into rows or columns without
 * drawing, and paint() copies the unlit bitmap and then the lit part of each channel over it.
 * Without the bitmaps that create() makes, paint() draws nothing.
 */
#include "engine/level_meter.h"

#include <cmath>
#include <initializer_list>

#include "framework/base/geometry.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/color.h"

namespace {

constexpr Color kLit = rgbColor(40, 192, 40);
constexpr Color kUnlit = rgbColor(40, 56, 40);
constexpr Color kDark = rgbColor(40, 40, 40);
constexpr Color kSecond = rgbColor(40, 80, 40);  // the horizontal form's odd columns
constexpr Color kClip = rgbColor(230, 40, 40);

// A level as the painter uses it: 0..1, anything not finite as 0.
float clampLevel(float v) {
    if (!(v > 0.0f)) return 0.0f;  // also NaN
    return v > 1.0f ? 1.0f : v;
}

void fill(CBitmap* b, Color c, int l, int t, int r, int bt) { b->canvas->fillRect(c, makeRect(l, t, r, bt)); }

}  // namespace

int32_t meterLitColour() { return kLit; }
int32_t meterUnlitColour() { return kUnlit; }
int32_t meterDarkColour() { return kDark; }
int32_t meterClipColour() { return kClip; }

// Row 0 is the top, so the result is the first lit row: height 100 and level 0.25 give floor(100 *
// 0.75) = 75, and rows 75..99 are lit. Level 0 gives the height itself, one past the last row.
int meterRow(float level, int height) {
    const double row = std::floor(static_cast<double>(height) * (1.0 - static_cast<double>(clampLevel(level))));
    return static_cast<int>(row);
}

CLevelMeter::~CLevelMeter() {
    delete lit;
    delete unlit;
}

void CLevelMeter::create(int width, int height, int bits) {
    delete lit;
    delete unlit;
    lit = new CBitmap(width, height, bits);
    unlit = new CBitmap(width, height, bits);
    build();
}

void CLevelMeter::build() {
    if (!lit || !unlit) return;
    const int w = lit->width, h = lit->height;
    if (vertical) {
        // Lit: green and unlit rows in turn; unlit: unlit and dark rows.
        for (int y = 0; y < h; ++y) {
            fill(lit, (y & 1) ? kUnlit : kLit, 0, y, w, y + 1);
            fill(unlit, (y & 1) ? kDark : kUnlit, 0, y, w, y + 1);
        }
        // Both bitmaps get the same dark lines at 0 and 6, so these look the same at every level.
        // The line at 12 is in the unlit bitmap alone, and lit rows are copied over it.
        for (int x : {0, 6}) {
            fill(lit, kDark, x, 0, x + 1, h);
            fill(unlit, kDark, x, 0, x + 1, h);
        }
        fill(unlit, kDark, 12, 0, 13, h);
    } else {
        for (int x = 0; x < w; ++x) {
            fill(lit, (x & 1) ? kSecond : kLit, x, 0, x + 1, h);
            fill(unlit, (x & 1) ? kDark : kUnlit, x, 0, x + 1, h);
        }
        for (int y : {0, 6}) {
            fill(lit, kDark, 0, y, w, y + 1);
            fill(unlit, kDark, 0, y, w, y + 1);
        }
        fill(unlit, kDark, 0, 12, w, 13);
    }
}

CMeterPicture CLevelMeter::picture(float leftLevel, float rightLevel, float leftPeak, float rightPeak) const {
    CMeterPicture p;
    if (!lit || !unlit) return p;
    const int W = lit->width, H = lit->height;
    const float levels[2] = {clampLevel(leftLevel), clampLevel(rightLevel)};
    // NaN peaks count as none; a peak above 1 is a clip.
    const float peakValues[2] = {leftPeak > 0.0f ? leftPeak : 0.0f, rightPeak > 0.0f ? rightPeak : 0.0f};
    for (int side = 0; side < 2; ++side) {
        if (vertical) {
            p.level[side] = meterRow(levels[side], H);
            // -2 marks a clip, which paint() draws as a bar at the top. A peak of exactly 1 is no
            // clip and gives row 0; a peak of 0 gives H, where no mark is drawn.
            if (peaks) p.peak[side] = peakValues[side] > 1.0f ? -2 : meterRow(peakValues[side], H);
        } else {
            const int M = W - 2;
            // Here the level is a number of lit columns, not a start position: W = 102 gives M =
            // 100, and level 0.25 gives 100 - floor(75) = 25. Holding back two columns leaves room
            // for the two-column peak mark, which starts at M for a full peak.
            p.level[side] = M - static_cast<int>(std::floor((1.0 - levels[side]) * M));
            // This form has no clip mark: a peak above 1 is shown at the far end like a peak of 1.
            const float pk = peakValues[side] > 1.0f ? 1.0f : peakValues[side];
            if (peaks) p.peak[side] = static_cast<int>(std::floor(static_cast<double>(M) * pk));
        }
    }
    return p;
}

void CLevelMeter::paint(CCanvas* canvas, int left, int top, int right, int bottom, float leftLevel,
                        float rightLevel, float leftPeak, float rightPeak) {
    if (!canvas || !lit || !unlit) return;
    const int W = lit->width, H = lit->height;
    (void)right;
    (void)bottom;
    if (!noBackground) canvas->blit(unlit, left, top, 0, 0, W, H);
    const CMeterPicture p = picture(leftLevel, rightLevel, leftPeak, rightPeak);
    if (vertical) {
        const int half = W / 2;
        for (int side = 0; side < 2; ++side) {
            // With an odd width the second channel gets the extra column: W = 13 splits into 6 and
            // 7.
            const int x0 = side == 0 ? 0 : half;
            const int w = side == 0 ? half : W - half;
            const int row = p.level[side];
            // Source and target use the same row, so the lit stripes line up with the unlit ones
            // underneath.
            if (row < H) canvas->blit(lit, left + x0, top + row, x0, row, w, H - row);
            if (p.peak[side] == -2) {
                canvas->fillRect(kClip, makeRect(left + x0, top, left + x0 + w, top + (H < 2 ? H : 2)));
            } else if (p.peak[side] >= 0) {
                // The mark is two rows high but is cut at the bottom: H = 60 and peak row 59 leave
                // one row.
                const int n = H - p.peak[side] < 2 ? H - p.peak[side] : 2;
                if (n > 0) canvas->blit(lit, left + x0, top + p.peak[side], x0, p.peak[side], w, n);
            }
        }
    } else {
        const int half = H / 2;
        for (int side = 0; side < 2; ++side) {
            const int y0 = side == 0 ? 0 : half;
            const int h = side == 0 ? half : H - half;
            const int n = p.level[side];
            if (n > 0) canvas->blit(lit, left, top + y0, 0, y0, n, h);
            const int pk = p.peak[side];
            if (pk >= 0 && pk < W) canvas->blit(lit, left + pk, top + y0, pk, y0, W - pk < 2 ? W - pk : 2, h);
        }
    }
}
