// The part content painter, looked at as pixels: controller bars, the
// automation curve and its handles, notes, drum hits, clips and the
// bounds of what is drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "editor_song.h"
#include "editing/drum_steps.h"
#include "editing/part_content_paint.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "raster_sink.h"

using namespace edtest;

namespace {

struct Look {
    Look() {
        registerViewLookElements(&look);
        lookGrid.fillColor = rgbColor(10, 10, 10);
        lookEvent.fillColor = rgbColor(200, 0, 0);
        lookEventSel.fillColor = rgbColor(0, 0, 200);
        lookSelection.fillColor = rgbColor(0, 200, 0);
    }
    CLook look;
};

// A lane of the kind over a part drawn at 96 pixels per quarter note.
struct Fixture {
    Look look;
    Song song;
    CTrack* track = song.addTrack(kTrackInstrument);
    CMidiPart* part = song.part<CMidiPart>(track, 0, 3840);
    CControllerLane lane;
    CEditState edit;
    RasterSink sink{400, 128};
    Fixture() { edit.zoom = 96.0f; }
    void paint(CControllerLane* l, int left = 0, int right = 400, int32_t origin = 0, bool noteRows = false,
               int32_t rowHeight = 8) {
        sink.clear();
        paintPartContent(&sink, left, 0, right, 128, track, part, origin, true, noteRows, l, &edit, 0, rowHeight);
    }
    // The topmost painted row of column x, or -1.
    int topAt(int x) const {
        for (int y = 0; y < sink.height; ++y)
            if (sink.painted(x, y)) return y;
        return -1;
    }
};

}  // namespace

TEST(PartContentPaint, ControllerValuesAreBarsOfAtLeastTwoPixels) {
    Fixture f;
    f.lane.laneKind = kKindControlChange;
    f.lane.number = 7;
    f.song.message(f.part, 0, packMidi(0xB0, 7, 0));
    f.song.message(f.part, 960, packMidi(0xB0, 7, 127));
    f.song.message(f.part, 1920, packMidi(0xB0, 8, 100));  // another controller
    f.song.message(f.part, 2880, packMidi(0xB0, 7, 64), true);
    f.paint(&f.lane);
    // Value 0: two pixels at the bottom, six wide.
    EXPECT_EQ(f.topAt(0), 126);
    EXPECT_EQ(f.topAt(5), 126);
    EXPECT_FALSE(f.sink.painted(6, 127));
    // 127 fills the lane.
    EXPECT_EQ(f.topAt(96), 0);
    EXPECT_EQ(f.sink.at(96, 0), lookEvent.fillColor);
    EXPECT_EQ(f.topAt(192), -1);
    // A selected one in a focused lane: the selected events' colour, not
    // the rubber band's.
    EXPECT_EQ(f.topAt(288), 128 - 64);
    EXPECT_EQ(f.sink.at(288, 127), lookEventSel.fillColor);
}

TEST(PartContentPaint, KindsTakeTheirValueFromTheirBytes) {
    struct Case {
        int32_t kind;
        uint32_t message;
        int value;
    } cases[] = {
        {kKindPitchBend, packMidi(0xE0, 0, 64), 63},  // 8192, the centre
        {kKindPitchBend, packMidi(0xE0, 127, 127), 127},
        {kKindVelocity, packMidi(0x90, 60, 100), 100},
        {kKindVelocity, packMidi(0x90, 60, 0), -1},
        {kKindProgramChange, packMidi(0xC0, 33, 0), 33},
        {kKindChannelPressure, packMidi(0xD0, 90, 0), 90},
        {kKindAftertouch, packMidi(0xA0, 60, 50), 50},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.lane.laneKind = c.kind;
        f.song.message(f.part, 0, c.message);
        f.paint(&f.lane);
        const int expected = c.value < 0 ? -1 : std::min(126, 128 - static_cast<int>(std::floor(128.0 * c.value / 127)));
        EXPECT_EQ(f.topAt(2), expected) << c.kind << " " << c.value;
    }
}

TEST(PartContentPaint, NothingUnder16PixelsAndNothingBeforeTheOrigin) {
    Fixture f;
    f.lane.laneKind = kKindControlChange;
    f.song.message(f.part, 0, packMidi(0xB0, 0, 100));
    f.song.message(f.part, 960, packMidi(0xB0, 0, 100));
    f.paint(&f.lane, 0, 15);
    EXPECT_EQ(f.sink.rightmost(), -1);
    f.paint(&f.lane, 0, 16);
    EXPECT_EQ(f.sink.leftmost(), 0);
    // The origin at tick 480: the first event lies before it.
    f.paint(&f.lane, 0, 400, 480);
    EXPECT_EQ(f.sink.leftmost(), 48);
}

TEST(PartContentPaint, AutomationNodesHaveHandlesAndOneNodeNoCurve) {
    Fixture f;
    f.lane.laneKind = kKindParam;
    f.lane.automationList = 3;
    f.song.point(f.part, 3, 480, 0.5f);
    f.paint(&f.lane);
    // One 6 x 6 handle around (48, 64), nothing else.
    EXPECT_EQ(f.sink.leftmost(), 45);
    EXPECT_EQ(f.sink.rightmost(), 50);
    EXPECT_EQ(f.sink.lines, 0);
    EXPECT_TRUE(f.sink.painted(45, 61));
    EXPECT_TRUE(f.sink.painted(50, 66));
    EXPECT_FALSE(f.sink.painted(48, 67));

    f.song.point(f.part, 3, 960, 1.0f);
    f.paint(&f.lane);
    EXPECT_GT(f.sink.lines, 10);  // stepped every 2 pixels over 48
    EXPECT_TRUE(f.sink.painted(96, 0));
    // The curve handle at the middle (x 72), a 6 x 6 frame.
    const int midY = 128 - static_cast<int>(std::floor(0.75 * 128));
    EXPECT_TRUE(f.sink.painted(69, midY - 3));
    EXPECT_TRUE(f.sink.painted(74, midY + 2));
}

// A segment is drawn with the mode of the node that starts it (a step holds
// its value up to the next node, whatever that node's mode) and the shape
// of the node that ends it; playback follows the same rule.
TEST(PartContentPaint, ASegmentTakesTheModeOfItsFirstNode) {
    struct Case {
        int32_t first, second;
        float shape;
    } cases[] = {{1, 0, 0.0f}, {1, 1, 0.0f}, {0, 1, 0.0f}, {0, 0, 0.0f}, {0, 1, 0.6f}};
    for (const Case& c : cases) {
        Fixture f;
        f.lane.laneKind = kKindParam;
        f.song.point(f.part, 0, 0, 0.25f)->mode = c.first;
        CLaneEvent* second = f.song.point(f.part, 0, 960, 0.75f);
        second->mode = c.second;
        second->shape = c.shape;
        f.paint(&f.lane);
        // x 30 of 96 pixels; a rising curve's top there is its step to x 32.
        const float v = curveValue(c.first, 0.25f, 0.75f, 32.0f / 96.0f, c.shape);
        const int want = 128 - static_cast<int>(std::floor(v * 128));
        EXPECT_NEAR(f.topAt(30), want, 1) << c.first << " " << c.second << " " << c.shape;
    }
}

TEST(PartContentPaint, ANodeOnTheRightEdgeEndsTheCurve) {
    Fixture f;
    f.lane.laneKind = kKindParam;
    f.song.point(f.part, 0, 0, 0.0f);
    // 4000 ticks are x 400, the rectangle's right edge (and 401 one past).
    f.song.point(f.part, 0, 4000, 1.0f);
    f.paint(&f.lane);
    EXPECT_GE(f.sink.lines, 200);
    f.paint(&f.lane, 0, 399);
    EXPECT_GE(f.sink.lines, 199);
}

TEST(PartContentPaint, AFarAwayNodeAtTheLargestZoomIsSteppedOnlyWhereItShows) {
    Fixture f;
    f.edit.zoom = 4000.0f;
    f.lane.laneKind = kKindParam;
    f.song.point(f.part, 0, 0, 0.0f);
    // Ten minutes at 120 BPM.
    f.song.point(f.part, 0, 1200 * 960, 1.0f);
    f.paint(&f.lane);
    EXPECT_LE(f.sink.lines, 400 / 2 + 4);
    EXPECT_GE(f.sink.lines, 400 / 2 - 4);
    // Far beyond 32 bits of pixels: nothing wraps onto the rectangle.
    f.song.point(f.part, 0, 2000000000, 0.5f);
    f.paint(&f.lane, 0, 400, 1000000000);
    EXPECT_LE(f.sink.lines, 400 / 2 + 4);
}

TEST(PartContentPaint, NotesMixTheirColourByVelocityInTheirRow) {
    Fixture f;
    f.song.note(f.part, 0, 127, 127, 480);
    f.song.note(f.part, 480, 0, 0x7F / 2 + 1, 480);
    CMidiEvent* picked = f.song.note(f.part, 1920, 120, 127, 480, true);
    f.paint(nullptr, 0, 400, 0, true);
    // Key 127's row is the first 8 pixels; a full-velocity note fills with the note colour.
    EXPECT_EQ(f.sink.at(10, 3), lookEvent.fillColor);
    EXPECT_EQ(f.sink.at(0, 0), lookEvent.fillColor);  // outline
    EXPECT_FALSE(f.sink.painted(10, 9));
    // A selected note (one just drawn) of the focused part is in the
    // selected events' colour, far from the grid's.
    EXPECT_EQ(f.sink.at(200, (127 - 120) * 8 + 3), lookEventSel.fillColor);
    picked->flags = 0;
    f.paint(nullptr, 0, 400, 0, true);
    EXPECT_EQ(f.sink.at(200, (127 - 120) * 8 + 3), lookEvent.fillColor);
    // Without rows: key 0 at the bottom, its fill half way to the background.
    f.paint(nullptr);
    EXPECT_TRUE(f.sink.painted(60, 127));
    EXPECT_EQ(f.sink.at(60, 127), lookEvent.fillColor);  // outline row
    EXPECT_FALSE(f.sink.painted(60, 120));
}

// A note no more than two pixels high or wide is all outline: one fill in
// the outline's colour paints it; a larger one keeps its velocity fill.
TEST(PartContentPaint, ANoteTwoPixelsSmallIsOneFillOfItsOutlineColour) {
    Fixture f;
    f.song.note(f.part, 0, 60, 40, 20);      // 2 pixels wide at 96 per quarter
    f.song.note(f.part, 960, 61, 40, 960);   // 96 wide, one row of the 128
    f.song.note(f.part, 1920, 120, 40, 960);  // in rows of 8: a real box
    f.paint(nullptr);
    for (int x = 0; x < 2; ++x) EXPECT_EQ(f.sink.at(x, 127 - 60), lookEvent.fillColor) << x;
    EXPECT_FALSE(f.sink.painted(2, 127 - 60));
    EXPECT_EQ(f.sink.at(140, 127 - 61), lookEvent.fillColor);
    EXPECT_EQ(3, f.sink.fills) << "each note a row high in one fill";
    EXPECT_EQ(0, f.sink.frames);
    f.paint(nullptr, 0, 400, 0, true);
    EXPECT_EQ(1, f.sink.frames);
    const int top = (127 - 120) * 8;
    EXPECT_EQ(f.sink.at(192, top), lookEvent.fillColor);  // outline
    EXPECT_NE(f.sink.at(200, top + 3), lookEvent.fillColor) << "filled by velocity inside";
}

TEST(PartContentPaint, AClipWhoseFileIsNotLoadedSaysSo) {
    Look look;
    Song song;
    CTrack* track = song.addTrack(kTrackAudio);
    CAudioPart* part = song.part<CAudioPart>(track, 0, 3840);
    CAudioFile* missing = new CAudioFile;  // the song keeps it
    missing->path = "C:\\gone\\drums.wav";
    missing->frameCount = 44100;
    CAudioEvent* e = song.clip(part, 960, missing, 0, 44099);
    e->length = 960;
    CEditState edit;
    edit.zoom = 96.0f;
    RasterSink sink(400, 64);
    paintPartContent(&sink, 0, 0, 400, 64, track, part, 0, false, false, nullptr, &edit, 0, 8);
    ASSERT_EQ(sink.texts.size(), 1u);
    EXPECT_EQ(sink.texts[0].text, "Sample not loaded");
    EXPECT_EQ(sink.texts[0].x0, 96 + 4);
    EXPECT_EQ(sink.texts[0].y1, 64 - 4);
    EXPECT_EQ(sink.texts[0].color, lookEvent.fillColor);
}

// Drum hits lie in the drum rows that the row lines and the hit test use:
// 20 pixels a pad, 64 for a pad whose row is expanded, whose parameter
// area shows the step's parameter as a bar.
TEST(PartContentPaint, DrumHitsGoToTheirPadsRow) {
    Look look;
    Song song;
    CTrack* track = song.addTrack(kTrackDrum);
    song.addPads(track, 3);
    CDrumPart* part = song.part<CDrumPart>(track, 0, 3840);
    song.step(part, 0, 2, 240);
    CDrumEvent* snare = song.step(part, 960, 1, 240, true);
    CEditState edit;
    edit.zoom = 96.0f;
    RasterSink sink(400, 140);
    auto paint = [&](int32_t scroll) {
        sink.clear();
        // A note row height of 8 must not decide where the hits go.
        paintPartContent(&sink, 0, 0, 400, 140, track, part, 0, true, true, nullptr, &edit, scroll, 8);
    };
    paint(0);
    EXPECT_FALSE(sink.painted(5, 1 + 40));
    EXPECT_EQ(sink.at(5, 42), lookEvent.fillColor);  // row 2, inset 2
    EXPECT_EQ(sink.at(5, 57), lookEvent.fillColor);  // inset 2 at the bottom too
    EXPECT_FALSE(sink.painted(5, 58));
    EXPECT_FALSE(sink.painted(24, 45));
    EXPECT_EQ(sink.at(100, 25), lookEventSel.fillColor);  // the selected snare in row 1
    EXPECT_EQ(track->drumRowAtY(25), 1);
    EXPECT_EQ(track->drumRowAtY(45), 2);
    // The snare's row expanded: the hit in its header, Vol 0.5 as a bar of
    // 22 pixels on the row's bottom (64 + 20 = 84), the next row at 84.
    setPadFlags(drumPadAt(track, 1), padFlags(drumPadAt(track, 1)) | kPadRowExpanded);
    setDrumEventParam(snare, 0, 0.5f);
    paint(0);
    // In the taller row the hit is inset by 2 and 19 pixels high.
    EXPECT_FALSE(sink.painted(100, 21));
    EXPECT_TRUE(sink.painted(100, 22));
    EXPECT_TRUE(sink.painted(100, 40));
    EXPECT_FALSE(sink.painted(100, 41));
    EXPECT_FALSE(sink.painted(100, 40 + 21));
    EXPECT_EQ(sink.at(100, 84 - 22), lookEventSel.fillColor);
    EXPECT_EQ(sink.at(100, 83), lookEventSel.fillColor);
    EXPECT_FALSE(sink.painted(100, 84));
    EXPECT_FALSE(sink.painted(5, 42));
    EXPECT_EQ(sink.at(5, 84 + 2), lookEvent.fillColor);
    EXPECT_EQ(track->drumRowAtY(84 + 2), 2);
    // Pan shows from the bottom (-1) to the top (1): 0 is half way.
    setPadStepParam(drumPadAt(track, 1), 1);
    setDrumEventParam(snare, 1, 0.0f);
    paint(0);
    EXPECT_EQ(sink.at(100, 84 - 22), lookEventSel.fillColor);
    EXPECT_FALSE(sink.painted(100, 84 - 23));
    // Scrolled by 20 pixels, everything moves up by 20.
    paint(20);
    EXPECT_EQ(sink.at(5, 84 + 2 - 20), lookEvent.fillColor);
    EXPECT_EQ(sink.at(100, 84 - 22 - 20), lookEventSel.fillColor);
    // Dragged a row down and a quarter later, the snare shows in row 2.
    setDrumEventParam(snare, 0, 1.0f);
    edit.laneKind = kKindDrumSteps;
    edit.reset(kEditMove, 0, 0, kMouseLeft);
    edit.deltaValue = 1;
    edit.deltaTime = 960;
    paint(0);
    EXPECT_FALSE(sink.painted(100, 25));
    EXPECT_EQ(sink.at(195, 84 + 4), lookEventSel.fillColor);
    edit.reset(0, 0, 0, 0);
}

// While a drag runs, the selected notes show where its release puts them:
// an end resize moves only the end, a start resize only the start, a move
// both.
TEST(PartContentPaint, ADragShowsWhereItsReleasePutsTheSelectedNotes) {
    Fixture f;
    f.song.note(f.part, 960, 120, 127, 960, true);  // x 96..192 in row 7 (56..63)
    f.edit.laneKind = kKindNotes;
    struct Case {
        int32_t kind;
        int inFrom, inTo;  // x painted at y 60
        int outLeft, outRight;
    } cases[] = {
        {kEditResizeEnd, 96, 238, 94, 242},
        {kEditResizeStart, 146, 190, 142, 194},
        {kEditMove, 146, 238, 142, 242},
    };
    for (const Case& c : cases) {
        f.edit.reset(c.kind, 0, 0, kMouseLeft);
        f.edit.deltaTime = 480;
        f.paint(nullptr, 0, 400, 0, true);
        EXPECT_TRUE(f.sink.painted(c.inFrom, 60)) << c.kind;
        EXPECT_TRUE(f.sink.painted(c.inTo, 60)) << c.kind;
        EXPECT_FALSE(f.sink.painted(c.outLeft, 60)) << c.kind;
        EXPECT_FALSE(f.sink.painted(c.outRight, 60)) << c.kind;
    }
    f.edit.reset(0, 0, 0, 0);
}

// The painter walks the song while steps change it on another thread.
TEST(PartContentPaint, PaintsWhileStepsEditThePart) {
    Fixture f;
    f.lane.laneKind = kKindVelocity;
    for (int i = 0; i < 64; ++i) f.song.note(f.part, i * 60, 60, 100, 60);
    std::atomic<bool> stop{false};
    std::thread editor([&] {
        for (int i = 0; i < 200 && !stop.load(); ++i) {
            CUndoAction* step = f.song.root->beginUndoStep(CStr("Edit"), f.song.seq, 0x80);
            CMidiPart* copy = static_cast<CMidiPart*>(f.part->clone(true));
            recordEventSwap(step, f.part, copy);
            commitAndApply(f.song.root, step);
        }
    });
    for (int i = 0; i < 200; ++i) {
        // Paint only while the guard is held: a busy machine can make the
        // wait time out.
        while (!f.song.root->engine.enterBlock(2000)) std::this_thread::yield();
        f.paint(i % 2 ? &f.lane : nullptr);
        f.song.root->engine.leaveBlock();
    }
    stop.store(true);
    editor.join();
    EXPECT_GT(f.sink.rightmost(), 0);
}

TEST(PartContentPaint, AVelocityDragShowsTheSelectedNotesAtTheirDraggedValue) {
    Fixture f;
    f.lane.laneKind = kKindVelocity;
    f.song.note(f.part, 0, 60, 100, 240);
    f.song.note(f.part, 960, 60, 100, 240, true);
    f.song.note(f.part, 1920, 60, 120, 240, true);
    f.edit.dragKind = kEditMove;
    f.edit.laneKind = kKindNotes;
    f.edit.dragFlags = kMouseAlt;  // Alt: velocities
    f.edit.deltaValue = 20;
    f.paint(&f.lane);
    EXPECT_EQ(f.topAt(2), 128 - static_cast<int>(std::floor(128.0 * 100 / 127)));
    EXPECT_EQ(f.topAt(98), 128 - static_cast<int>(std::floor(128.0 * 120 / 127)));
    EXPECT_EQ(f.topAt(194), 0);  // 140 held to 127
    // Without the drag the stored values show.
    f.edit.dragKind = kEditNone;
    f.paint(&f.lane);
    EXPECT_EQ(f.topAt(98), 128 - static_cast<int>(std::floor(128.0 * 100 / 127)));
}

// With note names on, each note in rows carries its name at its left; while
// a velocity drag runs it carries its velocity instead, the dragged one for
// the selected notes.
TEST(PartContentPaint, NotesInRowsSayTheirNameOrTheirDraggedVelocity) {
    Fixture f;
    f.song.seq->options[kOptNoteNames] = 1;
    f.song.note(f.part, 0, 127, 100, 960);
    f.song.note(f.part, 960, 120, 120, 960, true);
    f.paint(nullptr, 0, 400, 0, true);
    ASSERT_EQ(f.sink.texts.size(), 2u);
    EXPECT_EQ(f.sink.texts[0].text, "G8");
    EXPECT_EQ(f.sink.texts[0].flags, textLeft);
    EXPECT_EQ(f.sink.texts[0].x0, 1);
    EXPECT_EQ(f.sink.texts[1].text, "C8");
    f.edit.laneKind = kKindNotes;
    f.edit.reset(kEditMove, 0, 0, kMouseLeft | kMouseAlt);
    f.edit.deltaValue = 30;  // Alt: velocities, 150 held to 127
    f.paint(nullptr, 0, 400, 0, true);
    ASSERT_EQ(f.sink.texts.size(), 2u);
    EXPECT_EQ(f.sink.texts[0].text, "100");
    EXPECT_EQ(f.sink.texts[1].text, "127");
    EXPECT_EQ(f.sink.texts[1].flags, textLeft);
    // Rows of any height carry them: the smallest rows the wheel leaves too.
    for (int32_t rows : {2, 4, 7}) {
        f.paint(nullptr, 0, 400, 0, true, rows);
        ASSERT_EQ(f.sink.texts.size(), 2u) << rows;
        EXPECT_EQ(f.sink.texts[1].text, "127") << rows;
        EXPECT_EQ(f.sink.texts[0].y0, 0) << rows;
        EXPECT_EQ(f.sink.texts[1].y0, 7 * rows) << rows;
    }
    f.edit.reset(0, 0, 0, 0);
    f.paint(nullptr, 0, 400, 0, true, 4);
    ASSERT_EQ(f.sink.texts.size(), 2u);
    EXPECT_EQ(f.sink.texts[1].text, "C8");
    // Without rows no names.
    f.paint(nullptr);
    EXPECT_TRUE(f.sink.texts.empty());
}

// A clip of a multi-clip part in rows has a header with cut corners and its
// file name 4 pixels in from its left.
TEST(PartContentPaint, AClipHeaderHasCutCornersAndItsFileNameAtItsLeft) {
    Look look;
    Song song;
    CTrack* track = song.addTrack(kTrackAudio);
    CAudioPart* part = song.part<CAudioPart>(track, 0, 3840);
    part->multiclip = 1;
    CAudioFile* missing = new CAudioFile;  // the song keeps it
    missing->path = "C:\\gone\\drums.wav";
    missing->frameCount = 44100;
    CAudioEvent* e = song.clip(part, 960, missing, 0, 44099);
    e->length = 960;
    CEditState edit;
    edit.zoom = 96.0f;
    RasterSink sink(400, 64);
    paintPartContent(&sink, 0, 0, 400, 64, track, part, 0, false, true, nullptr, &edit, 0, 8);
    // The header from x 96, rows 0..15: its corners are left out.
    int right = 96;
    while (sink.painted(right, 1)) ++right;
    ASSERT_GT(right, 150);
    EXPECT_FALSE(sink.painted(96, 0));
    EXPECT_FALSE(sink.painted(right - 1, 0));
    EXPECT_EQ(sink.at(97, 0), lookEvent.fillColor);
    EXPECT_EQ(sink.at(right - 2, 0), lookEvent.fillColor);
    EXPECT_EQ(sink.at(96, 1), lookEvent.fillColor);
    EXPECT_EQ(sink.at(150, 8), lookEvent.fillColor);
    bool named = false;
    for (const RasterSink::Text& t : sink.texts)
        if (t.text == "drums.wav") {
            named = true;
            EXPECT_EQ(t.x0, 96 + 4);
            EXPECT_EQ(t.flags, textLeft);
        }
    EXPECT_TRUE(named);
}
