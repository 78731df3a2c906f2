// The on/off glyph drawn on a real canvas, pixel by pixel: nine lines at the
// left of the rectangle around its vertical middle, whatever its width.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "../../framework/gui/win/gui_test_support.h"
#include "engine/panel_glyphs.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"

namespace {

constexpr Color kGlyphGround = rgbColor(1, 2, 3);
constexpr Color kGlyphInk = rgbColor(200, 10, 20);

// The glyph's pixels: every line leaves out its last point; m is the
// rectangle's vertical middle, rounded down.
std::set<std::pair<int, int>> powerGlyphPixels(CRect r) {
    const int l = r.left, m = r.top + ((r.bottom - r.top) >> 1);
    const int lines[][4] = {
        {l + 4, m - 3, l + 4, m - 2},  {l + 3, m - 2, l + 3, m + 3},  {l + 4, m + 3, l + 4, m + 4},
        {l + 5, m + 4, l + 11, m + 4}, {l + 7, m - 4, l + 7, m},      {l + 8, m - 4, l + 8, m},
        {l + 11, m - 3, l + 11, m - 2}, {l + 12, m - 2, l + 12, m + 3}, {l + 11, m + 3, l + 11, m + 4},
    };
    std::set<std::pair<int, int>> out;
    for (const auto& s : lines) {
        const int dx = s[2] > s[0] ? 1 : 0, dy = s[3] > s[1] ? 1 : 0;
        for (int x = s[0], y = s[1]; x != s[2] || y != s[3]; x += dx, y += dy) out.insert({x, y});
    }
    return out;
}

}  // namespace

TEST(PowerGlyph, NineLinesAtTheLeftAroundTheVerticalMiddle) {
    const CRect cases[] = {
        makeRect(0, 0, 18, 18),   // a toolbar's power button
        makeRect(0, 0, 16, 16),   // the slots' and the synth's small buttons
        makeRect(6, 3, 46, 20),   // wide: still at the left, not centred
        makeRect(2, 5, 18, 22),   // odd height: the middle rounds down
    };
    for (const CRect& r : cases) {
        CBitmap b(48, 32, 32);
        b.canvas->fillRect(kGlyphGround, makeRect(0, 0, 48, 32));
        drawPowerGlyph(b.canvas, kGlyphInk, r);
        std::set<std::pair<int, int>> painted;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 48; ++x)
                if (pixelAt(b, x, y) == kGlyphInk) painted.insert({x, y});
        EXPECT_EQ(painted, powerGlyphPixels(r)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
}
