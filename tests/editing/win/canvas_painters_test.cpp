/*
 * Paints key rows, drum rows, piano keys and audio fades into off-screen bitmaps and compares
 * single pixels with the expected colours. Each surface is first filled with one back colour, so a
 * pixel the painter left alone can be told from a painted one.
 */
#include <gtest/gtest.h>

#include "../../framework/gui/win/gui_test_support.h"
#include "../editor_song.h"
#include "editing/win/canvas_painters.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

namespace {

const Color kBack = rgbColor(1, 2, 3);

struct Surface {
    Surface(int w, int h) : bmp(w, h, 32) { bmp.canvas->fillRect(kBack, makeRect(0, 0, w, h)); }
    Color at(int x, int y) { return pixelAt(bmp, x, y); }
    CCanvas* c() { return bmp.canvas; }
    CBitmap bmp;
};

}  // namespace

TEST(CanvasPainters, KeyRowsAndDrumRowsOnABitmap) {
    CLook look;
    registerViewLookElements(&look);
    lookRowShadingColor = rgbColor(200, 10, 10);
    lookGridBeats.fillColor = rgbColor(10, 200, 10);
    Surface s(120, 140);
    drawKeyRows(s.c(), 0, 0, 120, 140, nullptr, 8, 0);
    drawOctaveLines(s.c(), 0, 0, 120, 140, nullptr, 8, 0);
    EXPECT_EQ(s.at(60, 7), kBack);
    // Rows are 8 pixels high with key 127 on top, so key k starts at (127 - k) * 8: 126 fills y 8
    // to 15.
    EXPECT_EQ(s.at(60, 8), lookRowShadingColor);   // key 126
    EXPECT_EQ(s.at(60, 15), lookRowShadingColor);
    EXPECT_EQ(s.at(60, 16), kBack);
    EXPECT_EQ(s.at(0, 24), lookRowShadingColor);   // E line
    EXPECT_EQ(s.at(119, 24), lookRowShadingColor);
    EXPECT_EQ(s.at(60, 64), lookGridBeats.fillColor);  // B line, the octave line over it
    saveScreenshot(s.bmp, "editors_key_rows");

    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    setPadFlags(drumPadAt(t, 0), kPadRowExpanded);
    Surface d(60, 120);
    drawDrumRowLines(d.c(), 0, 0, 60, 120, t, 0);
    // Pad 0 is expanded and reaches down to 64, while pads 1 and 2 take 20 pixels each. Checking
    // each y also catches a line too many.
    for (int y = 0; y < 120; y++)
        EXPECT_EQ(d.at(30, y) == lookGridBeats.fillColor, y == 20 || y == 64 || y == 84 || y == 104) << y;
}

TEST(CanvasPainters, PianoKeysAndFades) {
    Surface s(48, 1024);
    drawPianoKeys(s.c(), 0, 0, 48, 1024, 8, 0);
    EXPECT_EQ(s.at(4, 10), colorBlack);   // pitch 126's black key
    EXPECT_EQ(s.at(20, 10), colorWhite);
    EXPECT_EQ(s.at(30, 64), colorBlack);  // under C 120
    EXPECT_EQ(s.at(30, 63), rgbColor(192, 192, 192));
    // The octave number "8" is written right-aligned in C 120's row.
    int ink = 0;
    for (int y = 56; y < 63; y++)
        for (int x = 30; x < 48; x++) ink += s.at(x, y) == colorBlack;
    // A minimum is enough, since the digit's exact pixels depend on the font.
    EXPECT_GT(ink, 4);
    saveScreenshot(s.bmp, "editors_piano_keys");

    Song song;
    CAudioEvent e{};
    e.fadeIn = 250.0f;  // 32 pixels at 64 a quarter
    Surface f(100, 20);
    drawAudioFades(f.c(), song.root, &e, 64.0, 0, 0, 100, 20, colorRed, true);
    // The fade colours the area above its ramp: the top row up to x 31, but not the bottom row at
    // x 20.
    EXPECT_EQ(f.at(0, 0), colorRed);
    EXPECT_EQ(f.at(31, 0), colorRed);
    EXPECT_EQ(f.at(32, 0), kBack);
    EXPECT_EQ(f.at(20, 19), kBack);
}
