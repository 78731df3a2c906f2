// The level meter's bitmaps pixel by pixel, the rows its levels light, and
// levels the audio can give that a meter must not blit outside itself for;
// the effect strips' header glyphs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "../../framework/gui/win/gui_test_support.h"
#include "engine/dsp.h"
#include "engine/effect_panels/effect_panel.h"
#include "engine/level_meter.h"
#include "engine/panel_glyphs.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"

namespace {

constexpr Color kLit = rgbColor(40, 192, 40);
constexpr Color kUnlit = rgbColor(40, 56, 40);
constexpr Color kDark = rgbColor(40, 40, 40);
constexpr Color kBack = rgbColor(1, 2, 3);

struct Meter {
    Meter() {
        meter.create(13, 18, 32);
        target.reset(new CBitmap(20, 30, 32));
    }
    // Paints at (2, 4) of a target filled with a colour the meter never uses.
    void paint(float l, float r, float pl = 0.0f, float pr = 0.0f) {
        target->canvas->fillRect(kBack, makeRect(0, 0, 20, 30));
        meter.paint(target->canvas, 2, 4, 15, 22, l, r, pl, pr);
    }
    Color at(int x, int y) { return pixelAt(*target, 2 + x, 4 + y); }
    CLevelMeter meter;
    std::unique_ptr<CBitmap> target;
};

}  // namespace

TEST(LevelMeter, VerticalBitmapsAlternateRowsWithDarkColumns) {
    Meter m;
    for (int y = 0; y < 18; ++y)
        for (int x = 0; x < 13; ++x) {
            const bool darkLit = x == 0 || x == 6;
            const bool darkUnlit = darkLit || x == 12;
            EXPECT_EQ(pixelAt(*m.meter.lit, x, y), darkLit ? kDark : (y % 2 ? kUnlit : kLit)) << x << "," << y;
            EXPECT_EQ(pixelAt(*m.meter.unlit, x, y), darkUnlit ? kDark : (y % 2 ? kDark : kUnlit)) << x << "," << y;
        }
}

TEST(LevelMeter, HorizontalBitmapsAlternateColumnsWithDarkRows) {
    CLevelMeter meter;
    meter.vertical = false;
    meter.create(20, 13, 32);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool darkLit = y == 0 || y == 6;
            EXPECT_EQ(pixelAt(*meter.lit, x, y), darkLit ? kDark : (x % 2 ? rgbColor(40, 80, 40) : kLit));
            EXPECT_EQ(pixelAt(*meter.unlit, x, y), darkLit || y == 12 ? kDark : (x % 2 ? kDark : kUnlit));
        }
}

TEST(LevelMeter, TheLitPartStartsAtTheRowOfTheLevel) {
    // floor(H x (1 - level)) for H = 18.
    const struct {
        float level;
        int row;
    } rows[] = {{0.0f, 18}, {0.5f, 9}, {0.25f, 13}, {0.99f, 0}, {1.0f, 0}, {3.0f, 0}, {-1.0f, 18},
                {std::numeric_limits<float>::quiet_NaN(), 18}, {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : rows) EXPECT_EQ(meterRow(c.level, 18), c.row) << c.level;

    Meter m;
    m.meter.peaks = false;
    m.paint(0.5f, 0.25f);
    // Left half (columns 0..5): rows 9.. lit; right half from row 13.
    EXPECT_EQ(m.at(3, 8), kUnlit);
    EXPECT_EQ(m.at(3, 7), kDark);   // odd row of the unlit bitmap
    EXPECT_EQ(m.at(3, 10), kLit);
    EXPECT_EQ(m.at(3, 9), kUnlit);  // odd row of the lit bitmap
    EXPECT_EQ(m.at(9, 12), kUnlit);
    EXPECT_EQ(m.at(9, 14), kLit);
    // Column 12 is dark in the unlit bitmap only: lit below the level.
    EXPECT_EQ(m.at(12, 2), kDark);
    EXPECT_EQ(m.at(12, 14), kLit);
    // Nothing outside the meter's 13 x 18.
    EXPECT_EQ(pixelAt(*m.target, 1, 4), kBack);
    EXPECT_EQ(pixelAt(*m.target, 15, 4), kBack);
    EXPECT_EQ(pixelAt(*m.target, 2, 3), kBack);
    EXPECT_EQ(pixelAt(*m.target, 2, 22), kBack);
}

TEST(LevelMeter, LevelsBeyondFullScaleOrNotFiniteStayInsideAndAClipShows) {
    Meter m;
    const float bad[] = {40.0f, -5.0f, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                         std::numeric_limits<float>::quiet_NaN()};
    for (float v : bad) {
        m.paint(v, v, v, v);
        for (int x = 0; x < 20; ++x) {
            EXPECT_EQ(pixelAt(*m.target, x, 3), kBack) << v;
            EXPECT_EQ(pixelAt(*m.target, x, 22), kBack) << v;
        }
    }
    // A peak above 1 fills the top two rows of its half with the clip colour.
    m.paint(0.1f, 0.1f, 1.5f, 0.5f);
    EXPECT_EQ(m.at(3, 0), meterClipColour());
    EXPECT_EQ(m.at(3, 1), meterClipColour());
    EXPECT_EQ(m.at(3, 2), kUnlit);
    // The right peak at 0.5: a 2-row lit mark from row 9.
    EXPECT_EQ(m.at(9, 10), kLit);
    EXPECT_EQ(m.at(9, 8), kUnlit);
    // Without the background only the lit part is drawn.
    m.meter.noBackground = true;
    m.meter.peaks = false;
    m.paint(0.5f, 0.0f);
    EXPECT_EQ(m.at(3, 0), kBack);
    EXPECT_EQ(m.at(3, 10), kLit);
}

// The horizontal form: a half lit over M - floor((1 - level) x M) columns
// (M = W - 2) and, with peaks on, a 2-column mark at floor(M x peak), also
// at column 0 for a peak of 0.
TEST(LevelMeter, HorizontalPeakMarksStandAtTheirColumnEvenAtZero) {
    CLevelMeter meter;
    meter.vertical = false;
    meter.create(20, 13, 32);
    CBitmap target(20, 13, 32);
    const struct {
        float peak;
        int column;
    } cases[] = {{0.0f, 0}, {0.5f, 9}, {1.0f, 18}, {4.0f, 18}};
    for (const auto& c : cases) {
        target.canvas->fillRect(kBack, makeRect(0, 0, 20, 13));
        meter.paint(target.canvas, 0, 0, 20, 13, 0.0f, 0.0f, c.peak, c.peak);
        // The lit bitmap's columns under the mark, the unlit one's beside it.
        auto lit = [](int x) { return x % 2 ? rgbColor(40, 80, 40) : kLit; };
        auto unlit = [](int x) { return x % 2 ? kDark : kUnlit; };
        for (int half : {2, 9}) {
            EXPECT_EQ(pixelAt(target, c.column, half), lit(c.column)) << c.peak << " " << half;
            EXPECT_EQ(pixelAt(target, c.column + 1, half), lit(c.column + 1)) << c.peak << " " << half;
            if (c.column > 0) EXPECT_EQ(pixelAt(target, c.column - 1, half), unlit(c.column - 1)) << c.peak;
        }
    }
}

// The effect strips' header glyphs by tag: the power glyph in the on colour
// while the effect is enabled and in the off colour while it is not; an
// arrow for tag 1; nothing of either for another tag.
TEST(PanelGlyphs, TheEffectPanelGlyphFollowsTheTagAndTheEffect) {
    CDsp effect;
    CEffectButton button(nullptr, &effect, 0);
    auto countOf = [&](int tag, int enabled, Color colour) {
        button.tag = tag;
        effect.enabled = enabled;
        CBitmap b(18, 18, 32);
        b.canvas->fillRect(kBack, makeRect(0, 0, 18, 18));
        paintEffectPanelGlyph(&button, b.canvas, makeRect(0, 0, 18, 18));
        int n = 0;
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 18; ++x) n += pixelAt(b, x, y) == colour;
        return n;
    };
    EXPECT_GT(countOf(effectButtonPower, 1, powerOnColour()), 10);
    EXPECT_EQ(countOf(effectButtonPower, 1, powerOffColour()), 0);
    EXPECT_GT(countOf(effectButtonPower, 0, powerOffColour()), 10);
    EXPECT_EQ(countOf(effectButtonPower, 0, powerOnColour()), 0);
    EXPECT_EQ(countOf(0, 1, powerOnColour()), 0);
    EXPECT_EQ(countOf(effectButtonArrow, 1, powerOnColour()), 0);
}
