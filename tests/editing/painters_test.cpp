#include <gtest/gtest.h>

#include "editor_song.h"
#include "editing/audio_event_paint.h"
#include "editing/lane_rows_paint.h"
#include "editing/small_glyphs.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "raster_sink.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

namespace {

// The views' elements with colours a test can tell apart.
struct ViewLook {
    ViewLook() {
        registerViewLookElements(&look);
        lookGridBeats.fillColor = rgbColor(1, 1, 1);
        lookRowShadingColor = rgbColor(2, 2, 2);
    }
    CLook look;
};

}  // namespace

TEST(KeyRows, BlackRowsAndTheBAndELines) {
    ViewLook v;
    RasterSink s(100, 200);
    drawKeyRows(&s, 0, 0, 100, 200, nullptr, 8, 0);
    const Color shade = lookRowShadingColor;
    for (int y = 0; y < 8; y++) EXPECT_FALSE(s.painted(50, y)) << y;  // key 127, G
    for (int y = 8; y < 16; y++) EXPECT_EQ(s.at(50, y), shade) << y;  // key 126, F#
    EXPECT_FALSE(s.painted(50, 16));
    EXPECT_TRUE(s.rowIs(24, 0, 100, shade));   // top of key 124 (E)
    EXPECT_FALSE(s.painted(50, 25));
    EXPECT_TRUE(s.rowIs(64, 0, 100, shade));   // top of key 119 (B)
    EXPECT_FALSE(s.painted(50, 63));
    // Scrolled by 4 pixels and starting lower: rows follow, nothing above the top.
    s.clear();
    drawKeyRows(&s, 0, 10, 100, 200, nullptr, 8, 4);
    for (int y = 0; y < 14; y++) EXPECT_FALSE(s.painted(50, y)) << y;
    EXPECT_EQ(s.at(50, 14), shade);
    EXPECT_TRUE(s.rowIs(30, 0, 100, shade));
    s.clear();
    drawKeyRows(&s, 0, 0, 100, 200, nullptr, 0, 0);  // no rows of no height
    EXPECT_EQ(s.rightmost(), -1);
}

TEST(OctaveAndChannelLines, Positions) {
    ViewLook v;
    RasterSink s(50, 400);
    drawOctaveLines(&s, 0, 0, 50, 400, nullptr, 8, 0);
    for (int y = 0; y < 400; y++) EXPECT_EQ(s.painted(25, y), y == 64 || y == 160 || y == 256 || y == 352) << y;
    RasterSink r(50, 100);
    drawRowLines(&r, 0, 0, 50, 100, 2, 50);  // stereo: one line across the middle
    for (int y = 0; y < 100; y++) EXPECT_EQ(r.painted(25, y), y == 49) << y;
    r.clear();
    drawRowLines(&r, 0, 0, 50, 100, 1, 100);  // mono: none
    drawRowLines(&r, 0, 0, 50, 100, 1000000, 0);  // no spacing: none, and no endless walk
    EXPECT_EQ(r.rightmost(), -1);
}

TEST(DrumRowLines, ExpandedRowHasItsHeaderLine) {
    ViewLook v;
    Song song;
    CTrack* t = song.addTrack(kTrackDrum);
    song.addPads(t, 3);
    setPadFlags(drumPadAt(t, 0), kPadRowExpanded);
    RasterSink s(40, 200);
    drawDrumRowLines(&s, 0, 0, 40, 200, t, 0);
    for (int y = 0; y < 200; y++) EXPECT_EQ(s.painted(10, y), y == 20 || y == 64 || y == 84 || y == 104) << y;
}

TEST(PianoKeys, OctaveNumbersAndBlackKeys) {
    RasterSink s(40, 1100);
    drawPianoKeys(&s, 0, 0, 40, 1100, 8, 0);
    EXPECT_EQ(s.at(5, 8), colorBlack);   // pitch 126 in row 1
    EXPECT_EQ(s.at(20, 12), colorWhite);  // right of the black key
    EXPECT_EQ(s.at(5, 0), colorWhite);
    bool eight = false, minusTwo = false;
    for (const RasterSink::Text& t : s.texts) {
        if (t.text == "8") eight = t.y0 == 56 && t.y1 == 64 && (t.flags & textRight);
        if (t.text == "-2") minusTwo = t.y0 == 127 * 8;
    }
    EXPECT_TRUE(eight);
    EXPECT_TRUE(minusTwo);
    EXPECT_EQ(s.at(20, 64), colorBlack);  // under C 120
    EXPECT_EQ(s.at(20, 63), rgbColor(192, 192, 192));
}

TEST(Glyphs, PowerKeyboardArrowAndList) {
    CLook look;
    lookToolBarControls.symbolColor = rgbColor(9, 9, 9);
    RasterSink s(40, 40);
    drawPowerGlyph(&s, colorRed, 0, 0, 40, 20);
    EXPECT_EQ(s.at(3, 8), colorRed);    // left side from m - 2
    EXPECT_EQ(s.at(7, 6), colorRed);    // the stroke
    EXPECT_EQ(s.at(12, 12), colorRed);  // right side
    s.clear();
    drawKeyboardGlyph(&s, colorBlue, 0, 0, 40, 20);
    // c = 11, e = 4: the outline and the two black keys.
    EXPECT_EQ(s.at(11, 4), colorBlue);
    EXPECT_EQ(s.at(28, 15), colorBlue);
    EXPECT_EQ(s.at(15, 8), colorBlue);
    EXPECT_FALSE(s.painted(19, 8));
    s.clear();
    drawArrowGlyph(&s, colorGreen, 0, 0);
    EXPECT_EQ(s.at(4, 12), colorGreen);
    EXPECT_FALSE(s.painted(4, 13));
    EXPECT_EQ(s.at(12, 8), colorGreen);
    s.clear();
    drawListGlyph(&s, 0, 0);
    EXPECT_EQ(s.at(5, 9), rgbColor(9, 9, 9));
    EXPECT_FALSE(s.painted(12, 9));
}

TEST(AudioFades, TrianglesLinesAndNone) {
    Song song;
    CAudioEvent e{};
    RasterSink s(200, 40);
    drawAudioFades(&s, song.root, &e, 64.0, 0, 0, 200, 40, colorRed, true);
    EXPECT_EQ(s.rightmost(), -1);  // fades of 0 draw nothing
    // 250 ms at 120 BPM is 480 ticks: 32 pixels at 64 a quarter.
    e.fadeIn = 250.0f;
    e.fadeOut = 125.0f;
    drawAudioFades(&s, song.root, &e, 64.0, 0, 0, 200, 40, colorRed, true);
    EXPECT_TRUE(s.rowIs(0, 0, 32, colorRed));
    EXPECT_FALSE(s.painted(32, 0));
    EXPECT_TRUE(s.painted(0, 39));
    EXPECT_FALSE(s.painted(5, 39));
    EXPECT_TRUE(s.rowIs(0, 184, 200, colorRed));
    EXPECT_FALSE(s.painted(183, 0));
    s.clear();
    drawAudioFades(&s, song.root, &e, 64.0, 0, 0, 200, 40, colorBlue, false);
    EXPECT_EQ(s.at(16, 20), colorBlue);   // halfway along the fade-in's line
    EXPECT_EQ(s.at(192, 20), colorBlue);  // and the fade-out's
    EXPECT_FALSE(s.painted(1, 0));
    EXPECT_FALSE(s.painted(16, 21));
}

namespace {

// Where a clip's waveform starts and ends, drawn at 64 pixels a quarter.
struct DrawnClip {
    DrawnClip(Song& song, CAudioFile* f, int semitones = 0) : file(f) {
        f->buildPeaks();
        e.sample = f;
        e.regionStart = 0;
        e.regionEnd = f->frameCount - 1;
        e.semitones = semitones;
        RasterSink s(600, 40);
        drawAudioEvent(song.seq, &s, makeRect(10, 0, 600, 40), colorRed, 0, &e, 0, f->frameCount - 1, 0, 64.0);
        left = s.leftmost();
        right = s.rightmost();
    }
    ~DrawnClip() { delete file; }
    CAudioFile* file;
    CAudioEvent e{};
    int left = -1, right = -1;
};

}  // namespace

TEST(AudioEventPaint, DrawnWhereItPlaysAcrossTempoRateAndPitch) {
    Song song;
    {
        DrawnClip plain(song, memoryWave(88200, 44100));  // two seconds at 120: 4 quarters
        EXPECT_EQ(plain.left, 10);
        EXPECT_NEAR(plain.right, 10 + 256, 2);
    }
    {
        DrawnClip rate(song, memoryWave(96000, 48000));  // two seconds of a 48 kHz file
        EXPECT_NEAR(rate.right, 10 + 256, 2);
    }
    {
        DrawnClip up(song, memoryWave(88200, 44100), 12);  // an octave up plays in one second
        EXPECT_NEAR(up.right, 10 + 128, 2);
    }
    CTempoPart* slow = new CTempoPart;
    slow->start = 1920;
    slow->bpm = 60.0f;
    song.seq->currentProgram()->tempos.add(slow);
    song.seq->currentProgram()->tempoListChanged();
    {
        // The first second takes 2 quarters (128 pixels), the second one
        // quarter at 60 BPM (64 pixels): the clip ends where it stops playing.
        DrawnClip across(song, memoryWave(88200, 44100));
        EXPECT_NEAR(across.right, 10 + 192, 2);
    }
    {
        // The segment before the change holds a second of the file's own
        // frames: 48000 of a 48 kHz file, 88200 of a clip an octave up.
        DrawnClip rate(song, memoryWave(96000, 48000));
        EXPECT_NEAR(rate.right, 10 + 192, 2);
        DrawnClip up(song, memoryWave(88200, 44100), 12);
        EXPECT_NEAR(up.right, 10 + 128, 2);
    }
    // Reversed, stretched: spread over its length in ticks, whatever the tempo.
    CAudioFile* f = memoryWave(4410, 44100);
    f->buildPeaks();
    CAudioEvent e{};
    e.sample = f;
    e.stretchMode = kStretchTime;
    e.direction = 1;
    e.regionEnd = 4409;
    RasterSink s(600, 40);
    drawAudioEvent(song.seq, &s, makeRect(0, 0, 600, 40), colorRed, 0, &e, 0, 4409, 960, 64.0);
    EXPECT_NEAR(s.rightmost(), 64, 2);
    delete f;
}

TEST(AudioEventPaint, OnlyTheVisiblePartOfALongClip) {
    Song song;
    CAudioFile* f = memoryWave(44100 * 60, 44100);  // a minute
    f->buildPeaks();
    CAudioEvent e{};
    e.sample = f;
    e.regionEnd = f->frameCount - 1;
    // Starting 5000 pixels left of a 300-pixel view: only the view is drawn.
    RasterSink s(300, 40);
    drawAudioEvent(song.seq, &s, makeRect(-5000, 0, 300, 40), colorRed, 0, &e, 0, f->frameCount - 1, 0, 64.0);
    EXPECT_EQ(s.leftmost(), 0);
    EXPECT_EQ(s.rightmost(), 299);
    EXPECT_LT(s.lines, 2000);
    delete f;
}
