/*
 * Draws a loud square wave into a memory bitmap with drawWave and counts the columns that got the
 * wave's colour, then checks that a null file paints nothing.
 */
#include <gtest/gtest.h>

#include "../audio_test_util.h"
#include "engine/audio_file_draw.h"
#include "framework/gui/bitmap.h"

#include <windows.h>

using namespace audiotest;

namespace {

// Columns of a 32-bit bitmap that hold at least one pixel of the colour.
int columnsWith(const CBitmap& b, Color c) {
    // GDI may batch its drawing. The pixels are read straight from memory below, so the batch must
    // be flushed first.
    GdiFlush();
    int n = 0;
    for (int x = 0; x < b.width; ++x)
        for (int y = 0; y < b.height; ++y) {
            // Pixels are stored blue, green, red, hence the reversed indices.
            const uint8_t* p = b.pixels + y * b.canvas->dibStride + x * 4;
            if (rgbColor(p[2], p[1], p[0]) == c) {
                ++n;
                break;
            }
        }
    return n;
}

TEST(DrawWave, PaintsEveryColumnOfALoudFile) {
    std::vector<int> s;
    // One period is 100 samples and a column covers 44100 / 200 = 220.5, so each column spans both
    // extremes.
    for (int i = 0; i < 44100; ++i) s.push_back(i % 100 < 50 ? 30000 : -30000);
    Bytes bytes = wav16(1, 44100, s);
    CAudioFile f;
    ASSERT_TRUE(f.openFromMemory(bytes.data(), static_cast<int64_t>(bytes.size())));
    f.buildPeaks();
    CBitmap b(200, 40, 32);
    b.canvas->fillRect(colorBlack, makeRect(0, 0, 200, 40));
    drawWave(b.canvas, &f, 0, 0, 200, 40, 200.0 / 44100, colorGreen, 0, 44100, false, 0, 0);
    // Leaves room for five unpainted columns.
    EXPECT_GE(columnsWith(b, colorGreen), 195);
    drawWave(b.canvas, nullptr, 0, 0, 200, 40, 1.0, colorRed, 0, 44100, false, 0, 0);
    EXPECT_EQ(columnsWith(b, colorRed), 0);
}

}  // namespace
