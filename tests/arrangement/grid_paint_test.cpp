// The song grid painted into an image: part bodies with and without the
// outline option, muted and ghost frames, names, bar lines, drag previews,
// and the hit test that prefers the part on top.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/song_look_elements.h"
#include "arrangement/tick_scale.h"
#include "framework/gui/look_image.h"
#include "arrangement/track_rows.h"
#include "engine/project_options.h"
#include "framework/gui/look.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_kind.h"

using namespace edtest;

namespace {

const CGridColors kColors{rgbColor(1, 1, 1),    rgbColor(2, 2, 2),    rgbColor(10, 10, 10), rgbColor(11, 11, 11),
                          rgbColor(12, 12, 12), rgbColor(20, 20, 20), rgbColor(21, 21, 21), rgbColor(22, 22, 22),
                          rgbColor(30, 30, 30), rgbColor(31, 31, 31), rgbColor(40, 40, 40)};
constexpr Color kOwn = rgbColor(200, 0, 0);

struct Grid {
    Song song;
    CTrackRows rows;
    CGridSnapshot snap;
    RasterSink sink{800, 200};

    void setOutline(int v) { namedValueFor(&song.root->options, CStr("part-outline"))->value = v; }
    void paint(int scrollX = 0) {
        rows.rebuild(song.seq);
        takeGridSnapshot(&snap, song.seq, rows, sink.width, sink.height, scrollX, 0);
        sink.clear();
        paintGridSnapshot(&sink, snap, kColors, 0, 0, sink.width, sink.height);
    }
};

}  // namespace

TEST(SongGridPaint, PartOutlineOnShowsABandOffFillsWithTheOwnColour) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 1920);  // x 64..192, rows 0..39
    p->colour = kOwn;
    CMidiPart* plain = g.song.part<CMidiPart>(t, 3840, 960);  // x 256..320, no colour
    g.setOutline(0);
    g.paint();
    EXPECT_EQ(kOwn, g.sink.at(100, 20));
    EXPECT_EQ(kColors.partFill, g.sink.at(280, 20));
    EXPECT_EQ(kColors.partFrame, g.sink.at(64, 20));   // left edge
    EXPECT_EQ(kColors.partFrame, g.sink.at(192, 20));  // right edge at x2
    EXPECT_EQ(kColors.partFrame, g.sink.at(100, 0));
    EXPECT_EQ(kColors.partFrame, g.sink.at(100, 38));
    EXPECT_EQ(kColors.grid, g.sink.at(100, 39));
    EXPECT_EQ(kColors.grid, g.sink.at(193, 20));
    g.setOutline(1);
    g.paint();
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 20));
    for (int y = 1; y <= 3; ++y) EXPECT_EQ(kOwn, g.sink.at(100, y)) << y;
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 4));
    // No option in the project at all: the painter outlines.
    COption* o = findNamedValue(&g.song.root->options, CStr("part-outline"));
    g.song.root->options.remove(o);
    delete o;
    g.paint();
    EXPECT_EQ(kOwn, g.sink.at(100, 2));
    (void)plain;
}

TEST(SongGridPaint, AColourOutsideBgrPaintsAsTheDefault) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    t->colour = 0x12345678;  // a damaged song's value
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 1920);
    p->colour = -7;
    g.setOutline(0);
    g.paint();
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 20));
}

TEST(SongGridPaint, MutedPartsAreDottedOutlinesAndMisfitsOnlyOutlines) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 1920);
    p->flags |= kPartMuted;
    CDrumPart* wrong = g.song.part<CDrumPart>(t, 3840, 1920);  // a drum part on an instrument lane
    g.paint();
    EXPECT_EQ(kColors.grid, g.sink.at(100, 20));
    int framed = 0, gaps = 0;
    for (int x = 70; x < 90; ++x) (g.sink.at(x, 0) == kColors.partFrame ? framed : gaps)++;
    EXPECT_EQ(10, framed);
    EXPECT_EQ(10, gaps);
    EXPECT_EQ(kColors.grid, g.sink.at(300, 20));
    EXPECT_EQ(kColors.partFrame, g.sink.at(300, 0));
    EXPECT_EQ(kColors.partFrame, g.sink.at(301, 0));
    (void)wrong;
}

TEST(SongGridPaint, AliasesOfASourceWithTwoGetCutCornersASingleOneDoesNot) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* shared = new CMidiPart;
    CMidiPart* single = new CMidiPart;
    g.song.seq->partPool.add(shared);
    g.song.seq->partPool.add(single);
    CMidiPart* a = g.song.part<CMidiPart>(t, 960, 960);   // x 64..128
    CMidiPart* b = g.song.part<CMidiPart>(t, 2400, 960);  // x 160..224
    CMidiPart* c = g.song.part<CMidiPart>(t, 3840, 960);  // x 256..320
    a->aliasSource = b->aliasSource = shared;
    c->aliasSource = single;
    g.paint();
    for (int x0 : {64, 160}) {
        EXPECT_EQ(kColors.grid, g.sink.at(x0, 0)) << x0;      // the corner is cut
        EXPECT_EQ(kColors.partFrame, g.sink.at(x0 + 3, 0)) << x0;
        EXPECT_EQ(kColors.partFrame, g.sink.at(x0, 20)) << x0;
        EXPECT_EQ(kColors.partFrame, g.sink.at(x0 + 2, 1)) << x0;  // the diagonal
        EXPECT_EQ(kColors.partFrame, g.sink.at(x0 + 1, 2)) << x0;
        EXPECT_EQ(kColors.grid, g.sink.at(x0, 2)) << x0;  // outside the cut
        EXPECT_EQ(kColors.grid, g.sink.at(x0 + 1, 1)) << x0;
        EXPECT_EQ(kColors.partFill, g.sink.at(x0 + 2, 4)) << x0;  // the body inside the cut
        EXPECT_EQ(kColors.grid, g.sink.at(x0 + 1, 38)) << x0;      // the cut bottom corner
    }
    EXPECT_EQ(kColors.partFrame, g.sink.at(256, 0));  // square
    EXPECT_EQ(kColors.partFill, g.sink.at(257, 1));
    EXPECT_TRUE(g.snap.parts[0].ghost);
    EXPECT_FALSE(g.snap.parts[2].ghost);
}

TEST(SongGridPaint, NamesOnlyOnPartsWiderThanSixteenPixels) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* wide = g.song.part<CMidiPart>(t, 0, 960);
    wide->setName(CStr("Verse"));
    CMidiPart* narrow = g.song.part<CMidiPart>(t, 3840, 225);  // a frame 16 pixels wide
    narrow->setName(CStr("Fill"));
    g.paint();
    ASSERT_EQ(1u, g.sink.texts.size());
    EXPECT_EQ("Verse", g.sink.texts[0].text);
    EXPECT_EQ(4, g.sink.texts[0].x0);
    // The test's part colours are near-black on black: the name reads white.
    EXPECT_EQ(colorWhite, g.sink.texts[0].color);
}

TEST(SongGridPaint, APartsNameReadsOnWhateverColourItsTrackGivesIt) {
    // The Light look's parts: dark text on silver, a selected part white on blue.
    CGridColors light = kColors;
    light.grid = rgbColor(0x80, 0x80, 0x80);
    light.partFill = rgbColor(0xC0, 0xC0, 0xC0);
    light.partText = rgbColor(0x30, 0x30, 0x30);
    light.selFill = rgbColor(0x00, 0x66, 0xCC);
    light.selText = colorWhite;
    struct Case {
        Color own;  // -1: none
        bool muted;
        Color want;
    } cases[] = {
        {-1, false, rgbColor(0x30, 0x30, 0x30)},           // the look's own pair
        {rgbColor(0xF0, 0xE0, 0x80), false, rgbColor(0x30, 0x30, 0x30)},  // a light track colour
        {rgbColor(0x20, 0x40, 0xC0), false, colorWhite},  // a dark blue one: the dark text would vanish
        {rgbColor(0x20, 0x40, 0xC0), true, colorBlack},   // muted: on the grid, no fill
    };
    for (const Case& c : cases) {
        Grid g;
        g.setOutline(0);
        CTrack* t = g.song.addTrack(kTrackInstrument);
        CMidiPart* p = g.song.part<CMidiPart>(t, 0, 960);
        p->setName(CStr("Verse"));
        if (c.own != -1) p->colour = c.own;
        if (c.muted) p->flags |= kPartMuted;
        g.rows.rebuild(g.song.seq);
        takeGridSnapshot(&g.snap, g.song.seq, g.rows, g.sink.width, g.sink.height, 0, 0);
        g.sink.clear();
        paintGridSnapshot(&g.sink, g.snap, light, 0, 0, g.sink.width, g.sink.height);
        ASSERT_EQ(1u, g.sink.texts.size());
        EXPECT_EQ(c.want, g.sink.texts[0].color) << std::hex << c.own;
        const Color under = c.muted ? light.grid : (c.own != -1 ? c.own : light.partFill);
        EXPECT_GE(contrastRatio(g.sink.texts[0].color, under), 4.5);
    }
}

TEST(SongGridPaint, BarLinesEveryFourBarsAtTenPixelsPerBar) {
    Grid g;
    g.song.addTrack(kTrackInstrument);
    g.song.seq->editState->zoom = 2.5f;
    g.paint();
    for (int x = 0; x < 200; ++x) EXPECT_EQ(x % 40 == 0 ? kColors.beats : kColors.grid, g.sink.at(x, 100)) << x;
}

TEST(SongGridPaint, MovePreviewAndSelectedOnTopWinTheHitTest) {
    Grid g;
    CTrack* t1 = g.song.addTrack(kTrackInstrument);
    CTrack* t2 = g.song.addTrack(kTrackInstrument);
    CMidiPart* under = g.song.part<CMidiPart>(t1, 0, 1920);
    CMidiPart* over = g.song.part<CMidiPart>(t1, 960, 1920);
    over->flags |= kPartSelected;
    g.paint();
    EXPECT_EQ(kColors.selFill, g.sink.at(100, 20));
    EXPECT_EQ(over, partAtPoint(g.snap, 100, 20));
    EXPECT_EQ(under, partAtPoint(g.snap, 30, 20));
    EXPECT_EQ(nullptr, partAtPoint(g.snap, 30, 60));
    // A move one lane down and 960 ticks later, previewed.
    CEditState* s = g.song.seq->editState;
    s->laneKind = kKindParts;
    s->reset(kEditMove, 100, 20, kMouseLeft);
    s->deltaTime = 960;
    s->deltaValue = 1;
    g.paint();
    EXPECT_EQ(kColors.selFill, g.sink.at(150, 60));
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 20));
    // A copy drag leaves the originals unselected-looking and draws the copy.
    s->reset(kEditCopy, 100, 20, kMouseLeft | kMouseCtrl);
    s->deltaTime = 960;
    s->deltaValue = 1;
    g.paint();
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 20));
    EXPECT_EQ(kColors.selFill, g.sink.at(150, 60));
    EXPECT_EQ(over, partAtPoint(g.snap, 100, 20));
    EXPECT_EQ(nullptr, partAtPoint(g.snap, 150, 60));
    s->reset(0, 0, 0, 0);
    (void)t2;
}

TEST(SongGridPaint, ADragOverALaneOfAnotherTypeShowsOnlyTheOutline) {
    Grid g;
    CTrack* keys = g.song.addTrack(kTrackInstrument);
    CTrack* audio = g.song.addTrack(kTrackAudio);
    CMidiPart* p = g.song.part<CMidiPart>(keys, 0, 1920);
    p->flags |= kPartSelected;
    CEditState* s = g.song.seq->editState;
    s->laneKind = kKindParts;
    for (int32_t kind : {kEditMove, kEditCopy}) {
        s->reset(kind, 100, 20, kMouseLeft);
        s->deltaValue = 1;
        g.paint();
        // Over the audio track's row: the frame, no body.
        EXPECT_EQ(kColors.grid, g.sink.at(60, 60)) << kind;
        EXPECT_EQ(kColors.selFrame, g.sink.at(60, 40)) << kind;
    }
    s->reset(0, 0, 0, 0);
    (void)audio;
}

TEST(SongGridPaint, ACopyIsDrawnRightAfterItsOriginalSoLaterLanesCoverIt) {
    // Both parts selected, copied one lane down: the first part's copy lands
    // on the second part, which is drawn after it (in its copy look).
    Grid g;
    CTrack* t1 = g.song.addTrack(kTrackInstrument);
    CTrack* t2 = g.song.addTrack(kTrackInstrument);
    g.song.part<CMidiPart>(t1, 0, 1920)->flags |= kPartSelected;
    g.song.part<CMidiPart>(t2, 0, 1920)->flags |= kPartSelected;
    CEditState* s = g.song.seq->editState;
    s->laneKind = kKindParts;
    s->reset(kEditCopy, 100, 20, kMouseLeft | kMouseCtrl);
    s->deltaValue = 1;
    g.paint();
    EXPECT_EQ(kColors.partFill, g.sink.at(60, 60));
    s->reset(0, 0, 0, 0);
}

TEST(SongGridPaint, FolderRowsFrameTheirTracksPartsAndPositionLineFollowsTheZoom) {
    Grid g;
    CTrack* folder = g.song.addTrack(kTrackFolder);
    CTrack* inside = g.song.addTrack(kTrackInstrument);
    inside->folder = folder;
    g.song.part<CMidiPart>(inside, 960, 960);
    g.paint();
    ASSERT_EQ(1u, g.snap.folderFrames.size());
    EXPECT_EQ(64, g.snap.folderFrames[0].x1);
    EXPECT_EQ(kColors.partFill, g.sink.at(64, 5));
    // Open, the folder shows the track's own row under it and no outlines
    // in its own.
    folder->flags |= kTrackRowsOpen;
    g.paint();
    EXPECT_TRUE(g.snap.folderFrames.empty());
    EXPECT_NE(kColors.partFill, g.sink.at(64, 5));
    folder->flags &= ~kTrackRowsOpen;
    g.song.seq->setPosition(1920);
    g.paint(10);
    EXPECT_EQ(118, positionLineX(g.snap));
    EXPECT_EQ(-1, positionLineX(1920.0, 64.0f, 200, 800));
    // At the largest zoom, the end of a long song stays off the grid.
    EXPECT_EQ(-1, positionLineX(2.0e9, 65565.0f, 0, 800));
}

namespace {

constexpr Color kInk = rgbColor(50, 0, 0);

// Notes are drawn in the look's event colour over its grid colour.
struct ContentGrid : Grid {
    ContentGrid() {
        lookEvent.setFillColor(kInk);
        lookGrid.setFillColor(rgbColor(0, 0, 60));
        song.seq->options[kOptPartContent] = 1;
    }
};

}  // namespace

TEST(SongGridPaint, PartContentIsDrawnInsideTheBoxUnlessSwitchedOffOrTheLaneRefusesThePart) {
    ContentGrid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 1920);  // x 64..192, rows 0..39
    g.song.note(p, 0, 60, 127, 960);                      // x 64..128, key 60 at y 20 of 1..38
    CMidiPart* muted = g.song.part<CMidiPart>(t, 3840, 1920);  // x 256..384
    muted->flags |= kPartMuted;
    g.song.note(muted, 0, 60, 127, 960);
    CDrumPart* wrong = g.song.part<CDrumPart>(t, 7680, 1920);  // x 512..640, refused
    g.song.step(wrong, 0, 0, 240);
    g.paint();
    EXPECT_EQ(kInk, g.sink.at(100, 20));
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 25));
    EXPECT_EQ(kColors.partFill, g.sink.at(150, 20));  // past the note's end
    // A muted part: its content over the grid, in a dotted frame.
    EXPECT_EQ(kInk, g.sink.at(300, 20));
    EXPECT_EQ(kColors.grid, g.sink.at(300, 25));
    for (int y = 1; y < 38; ++y) EXPECT_NE(kInk, g.sink.at(530, y)) << y;
    g.song.seq->options[kOptPartContent] = 0;
    g.paint();
    EXPECT_EQ(kColors.partFill, g.sink.at(100, 20));
    EXPECT_EQ(kColors.grid, g.sink.at(300, 20));
}

TEST(SongGridPaint, ContentPastTheGridsRightEdgeIsNeitherWalkedNorKept) {
    ContentGrid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* p = g.song.part<CMidiPart>(t, 0, 960 * 20000);
    for (int i = 0; i < 20000; ++i) g.song.note(p, 960 * i, 60, 127, 480);  // x 64 i .. 64 i + 32
    g.paint();
    // 800 pixels hold 12.5 quarter notes: a few operations per note.
    EXPECT_LT(g.snap.content.size(), 100u);
    EXPECT_EQ(kInk, g.sink.at(714, 20));
    // Scrolled far right, only what shows there is kept.
    g.paint(64 * 19000);
    EXPECT_LT(g.snap.content.size(), 100u);
    EXPECT_NE(-1, g.sink.rightmost());
}

TEST(SongGridPaint, OpenLaneAreaShowsKeyRowsOfASelectedPartAndItsNotesInRows) {
    ContentGrid g;
    lookRowShadingColor = rgbColor(0, 70, 0);
    CTrack* t = g.song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    t->noteRowHeight = 8;
    t->setNoteScroll(67 * 8 - 100);  // key 60's row at 100 - 20 ... of the area
    CMidiPart* p = g.song.part<CMidiPart>(t, 0, 3840);
    g.song.note(p, 960, 60, 127, 960);  // x 64..128
    g.paint();
    const int32_t top = 20 + 67 * 8 - t->noteScroll();  // the note's row in the area
    EXPECT_EQ(kInk, g.sink.at(64, top + 3));
    EXPECT_NE(kColors.partFill, g.sink.at(30, 60));  // under the header strip: no body fill
    EXPECT_EQ(kColors.partFill, g.sink.at(30, 10));  // the header strip
    // Selected: the black keys' rows are shaded (key 61 is the row above 60).
    p->flags |= kPartSelected;
    g.paint();
    EXPECT_EQ(lookRowShadingColor, g.sink.at(30, top - 4));
    EXPECT_NE(lookRowShadingColor, g.sink.at(30, top + 4));
}

TEST(SongGridPaint, AStartResizePreviewKeepsTheContentWhereItIsInTime) {
    ContentGrid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 3840);
    g.song.note(p, 1920, 60, 127, 960);  // song tick 2880: x 192..256
    p->flags |= kPartSelected;
    lookEvent.setFillColor(kInk);
    g.paint();
    EXPECT_EQ(kInk, g.sink.at(200, 20));
    CEditState* s = g.song.seq->editState;
    s->laneKind = kKindParts;
    s->reset(kEditResizeStart, 70, 20, kMouseLeft);
    s->deltaTime = 960;  // the part now starts at 1920 (x 128)
    g.paint();
    EXPECT_EQ(kColors.selFrame, g.sink.at(128, 20));
    EXPECT_EQ(kColors.grid, g.sink.at(100, 20));
    EXPECT_EQ(kInk, g.sink.at(200, 20));
    EXPECT_NE(kInk, g.sink.at(140, 20));
    s->reset(0, 0, 0, 0);
}

TEST(SongGridPaint, StepRecordingCursorFramesOneStepOnTheStepNotesRow) {
    ContentGrid g;
    lookStepRec.setFrame(1, rgbColor(0, 200, 200));
    CTrack* t = g.song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    t->noteRowHeight = 8;
    t->setNoteScroll(67 * 8 - 100);
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 3840);  // x 64
    p->flags |= kPartSelected;
    g.song.seq->grid->setIndex(3);  // 240 ticks: 16 pixels
    g.song.seq->stepCursor.set(p, 62, 480);  // x 64 + 32
    g.paint();
    const int32_t rowTop = 20 + (127 - 62) * 8 - t->noteScroll();
    const Color frame = lookStepRec.frameColor;
    EXPECT_EQ(frame, g.sink.at(96, rowTop + 3));       // left edge
    EXPECT_EQ(frame, g.sink.at(111, rowTop + 3));      // right edge, one step on
    EXPECT_EQ(frame, g.sink.at(100, rowTop));          // top
    EXPECT_NE(frame, g.sink.at(100, rowTop + 3));      // framed, not filled
    EXPECT_NE(frame, g.sink.at(112, rowTop + 3));
    // Unselected, or step recording off: no cursor.
    p->flags &= ~kPartSelected;
    g.paint();
    EXPECT_NE(frame, g.sink.at(96, rowTop + 3));
    p->flags |= kPartSelected;
    g.song.seq->stepCursor.clear();
    g.paint();
    EXPECT_NE(frame, g.sink.at(96, rowTop + 3));
}

// The cursor shows in every way the row can show the part: closed with or
// without its content, open with the lanes listed or stacked over the notes.
TEST(SongGridPaint, StepRecordingCursorShowsInEveryViewOfTheRow) {
    ContentGrid g;
    lookStepRec.setFrame(1, rgbColor(0, 200, 200));
    const Color frame = lookStepRec.frameColor;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    t->noteRowHeight = 8;
    CMidiPart* p = g.song.part<CMidiPart>(t, 960, 3840);  // x 64
    p->flags |= kPartSelected;
    g.song.seq->grid->setIndex(3);           // 240 ticks: 16 pixels
    g.song.seq->stepCursor.set(p, 62, 480);  // x 64 + 32
    struct Case {
        const char* what;
        bool open;
        int32_t content, showAll, stacked;
        int32_t areaTop;
    } cases[] = {
        {"closed, content shown", false, 1, 0, 0, 1},
        {"closed, content off", false, 0, 0, 0, 1},
        {"open, lanes listed", true, 1, 1, 0, 20},
        {"open, lanes stacked", true, 1, 1, 1, 20},
        {"open, lanes stacked, content off", true, 0, 1, 1, 20},
    };
    for (const Case& c : cases) {
        if (c.open) t->flags |= kTrackRowsOpen;
        else t->flags &= ~kTrackRowsOpen;
        g.song.seq->options[kOptPartContent] = static_cast<uint8_t>(c.content);
        t->laneStacking = c.showAll;
        t->laneOverlay = c.stacked;
        t->setNoteScroll((127 - 62) * 8 - 10);  // the step note's row 10 pixels into the area
        g.paint();
        const int32_t rowTop = c.areaTop + 10;
        EXPECT_EQ(frame, g.sink.at(96, rowTop + 3)) << c.what;   // left edge
        EXPECT_EQ(frame, g.sink.at(111, rowTop + 3)) << c.what;  // right edge, one step on
        EXPECT_EQ(frame, g.sink.at(100, rowTop)) << c.what;      // top
        EXPECT_NE(frame, g.sink.at(100, rowTop + 3)) << c.what;
    }
    g.song.seq->stepCursor.clear();
}

// With the look's own colours (the built-in dark ones), a selected part's
// hits show on it: plain ones in "event", selected ones in "eventsel",
// neither the colour of the selected part's body.
TEST(SongGridPaint, ASelectedDrumPartShowsItsHitsInTheEventColours) {
    CLook look;
    registerViewLookElements(&look);
    registerSongLookElements(&look);
    Grid g;
    g.song.seq->options[kOptPartContent] = 1;
    CTrack* t = g.song.addTrack(kTrackDrum);
    g.song.addPads(t, 2);
    CDrumPart* p = g.song.part<CDrumPart>(t, 0, 3840);  // x 0..256, rows 1..38
    g.song.step(p, 960, 0, 480);                         // x 64..96, upper half
    g.song.step(p, 1920, 1, 480, true);                  // x 128..160, lower half
    p->flags |= kPartSelected;
    g.rows.rebuild(g.song.seq);
    takeGridSnapshot(&g.snap, g.song.seq, g.rows, g.sink.width, g.sink.height, 0, 0);
    g.sink.clear();
    paintGridSnapshot(&g.sink, g.snap, gridColorsFromLook(), 0, 0, g.sink.width, g.sink.height);
    EXPECT_EQ(lookPartSel.fillColor, g.sink.at(30, 10));
    EXPECT_EQ(lookEvent.fillColor, g.sink.at(80, 10));
    EXPECT_EQ(lookEventSel.fillColor, g.sink.at(140, 30));
    EXPECT_NE(lookPartSel.fillColor, lookEvent.fillColor);
    EXPECT_NE(lookPartSel.fillColor, lookEventSel.fillColor);
}

namespace {

// Counts the sink's calls: the paint's work.
class GridCallCounter : public CPaintSink {
public:
    void setColor(Color) override {}
    void line(int, int, int, int) override { ++calls; }
    void fillRect(int, int, int, int) override { ++calls; }
    void frameRect(int, int, int, int) override { ++calls; }
    void drawText(int, int, int, int, const CStr&, int) override { ++calls; }
    long calls = 0;
};

// One part box from x1 to x2 on the first lane of an 800 x 200 grid:
// muted (a dotted frame), an alias of a shared source (cut corners), in
// its own colour with the outline band.
CGridSnapshot longPartGrid(int32_t x1, int32_t x2) {
    CGridSnapshot g;
    g.width = 800;
    g.height = 200;
    g.partOutline = 1;
    CPartBox b{};
    b.x1 = x1;
    b.x2 = x2;
    b.y1 = 0;
    b.y2 = 39;
    b.colour = kOwn;
    b.name = CStr("Long");
    b.muted = b.ghost = b.fits = true;
    g.parts.push_back(b);
    g.folderFrames.push_back(CFrameBox{x1, 40, x2, 79});
    return g;
}

}  // namespace

TEST(SongGridPaint, APartsLengthOutsideTheViewAddsNoWork) {
    long shortCalls = -1;
    for (int32_t half : {1000, 100000, 10000000, kMaxCoord}) {
        GridCallCounter count;
        paintGridSnapshot(&count, longPartGrid(400 - half, 400 + half), kColors, 0, 0, 800, 200);
        if (shortCalls < 0) shortCalls = count.calls;
        EXPECT_EQ(count.calls, shortCalls) << half;
        // A paint of part of the grid does less again.
        GridCallCounter some;
        paintGridSnapshot(&some, longPartGrid(400 - half, 400 + half), kColors, 100, 20, 300, 60);
        EXPECT_LT(some.calls, shortCalls) << half;
    }
    EXPECT_LT(shortCalls, 1000);
}

TEST(SongGridPaint, APaintOfPartOfTheGridDrawsTheSamePixelsThere) {
    // Both ends in view, the left one at an odd x (the dots count from it),
    // and a part reaching far beyond both edges.
    for (const auto& span : {std::make_pair(51, 703), std::make_pair(-kMaxCoord + 1, kMaxCoord)}) {
        const CGridSnapshot g = longPartGrid(span.first, span.second);
        RasterSink whole(800, 200), part(800, 200);
        paintGridSnapshot(&whole, g, kColors, 0, 0, 800, 200);
        for (const CRect& r : {makeRect(0, 0, 800, 200), makeRect(50, 0, 57, 200), makeRect(101, 3, 333, 77),
                               makeRect(690, 30, 800, 45)}) {
            part.clear();
            paintGridSnapshot(&part, g, kColors, r.left, r.top, r.right, r.bottom);
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    ASSERT_EQ(part.at(x, y), whole.at(x, y)) << span.first << " " << x << "," << y << " in " << r.left
                                                             << "," << r.top;
        }
    }
}

namespace {

// Paints a look element as a gradient or an image would: a pixel's colour
// tells where it lies in the element's rectangle (and the flags), so a
// rectangle laid out otherwise paints other pixels there.
struct LayoutSink : RasterSink {
    LayoutSink() : RasterSink(800, 200) {}
    void drawElementIn(CLookElement*, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0, int cx1,
                       int cy1) override {
        reach = std::max({reach, -x0, x1 - width, -y0, y1 - height});
        for (int y = std::max(y0, cy0); y < std::min(y1, cy1); ++y)
            for (int x = std::max(x0, cx0); x < std::min(x1, cx1); ++x) {
                setColor(layoutInk(x - x0, y - y0, flags));
                fillRect(x, y, x + 1, y + 1);
            }
    }
    static Color layoutInk(int dx, int dy, int flags) { return rgbColor(dx & 255, dy & 255, 100 + flags); }
    int reach = 0;  // the furthest an element's rectangle reached past the grid
};

}  // namespace

// The grid and a selected part's body are painted as look elements over
// their whole rectangles (a part's held near the view), cut by the clip:
// a piece repainted shows what the whole paint showed, and a ghost's body
// keeps its cut corners.
TEST(SongGridPaint, ElementsAreLaidOutOverTheWholeGridAndBodyWhateverPieceIsPainted) {
    CLookElement gridLook, selectedLook;
    CGridColors colors = kColors;
    colors.gridElement = &gridLook;
    colors.selectedPartElement = &selectedLook;
    for (bool ghost : {false, true})
        for (const auto& span : {std::make_pair(51, 703), std::make_pair(-kMaxCoord + 1, kMaxCoord)}) {
            CGridSnapshot g = longPartGrid(span.first, span.second);
            g.parts[0].muted = false;
            g.parts[0].selectedLook = true;
            g.parts[0].ghost = ghost;
            LayoutSink whole, piece;
            paintGridSnapshot(&whole, g, colors, 0, 0, 800, 200);
            EXPECT_LE(whole.reach, kElementReach) << ghost << " " << span.first;
            EXPECT_EQ(LayoutSink::layoutInk(600, 150, 0), whole.at(600, 150));  // the grid's own layout
            if (span.first == 51) {
                // The body from its left edge (a ghost's a pixel in), under the name's row.
                const int left = ghost ? 52 : 51;
                EXPECT_EQ(LayoutSink::layoutInk(60 - left, 9, skinNoFrame), whole.at(60, 10)) << ghost;
                if (ghost) {
                    EXPECT_EQ(LayoutSink::layoutInk(52, 1, 0), whole.at(52, 1)) << "the cut corner";
                }
            }
            for (const CRect& r : {makeRect(50, 0, 57, 200), makeRect(101, 3, 333, 77), makeRect(690, 30, 800, 45)}) {
                piece.clear();
                paintGridSnapshot(&piece, g, colors, r.left, r.top, r.right, r.bottom);
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x)
                        ASSERT_EQ(piece.at(x, y), whole.at(x, y))
                            << ghost << " " << span.first << " " << x << "," << y << " in " << r.left << "," << r.top;
            }
        }
}

// A selected body, the rubber band and a marked audio range that reach
// past the view's left edge lay their element out from their own left
// edge (held within kElementReach of the view), so a gradient or an image
// moves with them as the view scrolls instead of being squeezed into it.
TEST(SongGridPaint, ElementsReachingPastTheViewAreLaidOutFromTheirOwnLeftEdge) {
    CLookElement selectedLook, bandLook;
    CGridColors colors = kColors;
    colors.selectedPartElement = &selectedLook;
    colors.selectionElement = &bandLook;
    auto body = [](int32_t left) {
        CGridSnapshot g = longPartGrid(left, 703);
        g.parts[0].muted = g.parts[0].ghost = false;
        g.parts[0].selectedLook = true;
        return g;
    };
    auto band = [](int32_t left) {
        CGridSnapshot g = longPartGrid(0, 0);
        g.parts.clear();
        g.folderFrames.clear();
        g.rubberBand = true;
        g.band = CFrameBox{left, 60, 300, 150};
        return g;
    };
    // The range of a single-clip audio part on an open lane area, from the
    // part's start (scrolled to x = left) to 100 beats later.
    Grid audio;
    CTrack* t = audio.song.addTrack(kTrackAudio);
    t->flags |= kTrackRowsOpen;
    t->noteViewHeight = 100;
    CAudioPart* clip = audio.song.part<CAudioPart>(t, 0, 960 * 200);
    clip->flags |= kPartSelected;
    CEditState* s = audio.song.seq->editState;
    s->rangePart = clip;
    s->rangeStart = 0;
    s->rangeEnd = 960 * 100;
    auto range = [&](int32_t left) {
        audio.rows.rebuild(audio.song.seq);
        takeGridSnapshot(&audio.snap, audio.song.seq, audio.rows, 800, 200, -left, 0);
        return audio.snap;
    };
    const int32_t rangeTop = 20;  // under the open row's header strip
    struct Case {
        const char* what;
        std::function<CGridSnapshot(int32_t)> make;
        int32_t left, laidFrom;  // where the element starts, and where it is laid out from
        int y, top, flags;       // a pixel row, the element's top and the flags it is drawn with
    };
    const Case cases[] = {
        {"a body in view", body, 51, 51, 10, 1, skinNoFrame},
        {"a body 5000 pixels left of the view", body, -5000, -5000, 10, 1, skinNoFrame},
        {"a body beyond the reach", body, -kMaxCoord + 1, -kElementReach, 10, 1, skinNoFrame},
        {"a band 3000 pixels left of the view", band, -3000, -3000, 100, 60, skinNoFill},
        {"a range 5000 pixels left of the view", range, -5000, -5000, rangeTop + 30, rangeTop, skinNoFill},
    };
    for (const Case& c : cases) {
        const CGridSnapshot g = c.make(c.left);
        LayoutSink whole;
        paintGridSnapshot(&whole, g, colors, 0, 0, 800, 200);
        for (int x : {60, 250})
            EXPECT_EQ(LayoutSink::layoutInk(x - c.laidFrom, c.y - c.top, c.flags), whole.at(x, c.y))
                << c.what << " at " << x;
    }
}

namespace {

// The rectangles an element was handed, and whether each lay within reach.
struct ElementRectSink : LayoutSink {
    void drawElementIn(CLookElement* e, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0, int cx1,
                       int cy1) override {
        if (e == watched) lefts.push_back({x0, y0});
        LayoutSink::drawElementIn(e, flags, x0, y0, x1, y1, cx0, cy0, cx1, cy1);
    }
    CLookElement* watched = nullptr;
    std::vector<std::pair<int, int>> lefts;
};

}  // namespace

// An image-filled element whose left or top edge lies further past the view
// than the reach is moved to it by whole tiles: its tiles keep their places
// counted from the element's own edge, so the image moves with a part, the
// band or the range as the view scrolls.
TEST(SongGridPaint, AnImageFarPastTheViewKeepsItsTilesCountedFromItsOwnEdge) {
    CLookImage picture;
    picture.width = 7;
    picture.height = 5;
    CLookElement selectedLook, bandLook;
    for (CLookElement* e : {&selectedLook, &bandLook}) {
        e->fill = lookFillImage;
        e->fillImage = &picture;
    }
    CGridColors colors = kColors;
    colors.selectedPartElement = &selectedLook;
    colors.selectionElement = &bandLook;
    struct Case {
        const char* what;
        int32_t cacheWidth;  // 0: the picture's own width
        bool band;
        int32_t left, top;   // the element's own edges
        int tileWidth, tileHeight;
    };
    const Case cases[] = {
        {"a body beyond the reach", 0, false, -kMaxCoord + 1, 1, 7, 5},
        {"a body just beyond the reach", 0, false, -kElementReach - 5, 1, 7, 5},
        {"a body, cache 13 wide", 13, false, -3000001, 1, 13, 5},
        {"a band beyond the reach both ways", 0, true, -2000003, -1500002, 7, 5},
    };
    for (const Case& c : cases) {
        selectedLook.cacheWidth = bandLook.cacheWidth = c.cacheWidth;
        CGridSnapshot g = longPartGrid(c.band ? 0 : c.left, 703);
        g.parts[0].muted = g.parts[0].ghost = false;
        g.parts[0].selectedLook = !c.band;
        if (c.band) {
            g.parts.clear();
            g.folderFrames.clear();
            g.rubberBand = true;
            g.band = CFrameBox{c.left, c.top, 300, 150};
        }
        ElementRectSink sink;
        sink.watched = c.band ? &bandLook : &selectedLook;
        paintGridSnapshot(&sink, g, colors, 0, 0, 800, 200);
        ASSERT_FALSE(sink.lefts.empty()) << c.what;
        for (const auto& at : sink.lefts) {
            EXPECT_EQ(0, (int64_t(at.first) - c.left) % c.tileWidth) << c.what << " x " << at.first;
            EXPECT_GE(at.first, -kElementReach - c.tileWidth) << c.what;
            if (c.band) {
                EXPECT_EQ(0, (int64_t(at.second) - c.top) % c.tileHeight) << c.what << " y " << at.second;
                EXPECT_GE(at.second, -kElementReach - c.tileHeight) << c.what;
            }
        }
    }
    // The marked range of a single-clip audio part whose start is 1.5
    // million pixels left of the view.
    Grid audio;
    CTrack* t = audio.song.addTrack(kTrackAudio);
    t->flags |= kTrackRowsOpen;
    t->noteViewHeight = 100;
    CAudioPart* clip = audio.song.part<CAudioPart>(t, 0, 960 * 50000);
    clip->flags |= kPartSelected;
    CEditState* s = audio.song.seq->editState;
    s->rangePart = clip;
    s->rangeStart = 3;
    s->rangeEnd = 960 * 40000;
    const CLookSettings saved = lookSelection;
    lookSelection.fill = lookFillImage;
    lookSelection.fillImage = &picture;
    lookSelection.cacheWidth = 0;
    audio.rows.rebuild(audio.song.seq);
    takeGridSnapshot(&audio.snap, audio.song.seq, audio.rows, 800, 200, 1500000, 0);
    ElementRectSink sink;
    sink.watched = &lookSelection;
    paintGridSnapshot(&sink, audio.snap, colors, 0, 0, 800, 200);
    const int64_t rangeLeft = -1500000 + int64_t(3 * audio.song.seq->editState->zoom / 960.0);
    ASSERT_FALSE(sink.lefts.empty());
    for (const auto& at : sink.lefts) {
        EXPECT_EQ(0, (at.first - rangeLeft) % 7) << "range x " << at.first;
        EXPECT_GE(at.first, -kElementReach - 7);
    }
    static_cast<CLookSettings&>(lookSelection) = saved;
}

TEST(SongGridPaint, TheLineToolIsDrawnAndAnInTrackBandSpansItsLane) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackInstrument);
    t->flags |= kTrackRowsOpen;
    t->noteViewHeight = 100;
    t->laneStacking = 1;
    t->laneOverlay = 0;
    CControllerLane* cc = new CControllerLane;
    cc->shown = 1;
    cc->laneKind = kKindControlChange;
    cc->number = 7;
    cc->height = 60;
    t->controllerLanes.add(cc);
    CMidiPart* p = g.song.part<CMidiPart>(t, 0, 7680);
    p->flags |= kPartSelected;
    g.paint();
    const int32_t top = g.rows.trackRowOf(g.song.lane(t))->top;
    CEditState* s = g.song.seq->editState;
    s->inTrack = 1;
    s->editPart = p;
    s->controllerLane = cc;
    s->laneOriginY = -(top + 100);
    s->laneHeight = 60;
    // The line tool from (310, top + 150) to (370, top + 130), in the
    // selected event colour.
    s->reset(kEditLine, 310, top + 150, kMouseLeft | kMouseCtrl);
    s->currentPoint = makePoint(370, top + 130);
    g.paint();
    EXPECT_TRUE(g.snap.line);
    EXPECT_EQ(kColors.line, g.sink.at(340, top + 140));
    EXPECT_EQ(kColors.line, g.sink.at(310, top + 150));
    // A rubber band in the lane spans its height whatever the pointer's y.
    s->reset(kEditRubberBand, 330, top + 120, kMouseLeft);
    s->currentPoint = makePoint(380, top + 125);
    g.paint();
    ASSERT_TRUE(g.snap.rubberBand);
    EXPECT_FALSE(g.snap.line);
    EXPECT_EQ(g.snap.band.y1, top + 100);
    EXPECT_EQ(g.snap.band.y2, top + 160);
    EXPECT_EQ(kColors.selectionFrame, g.sink.at(350, top + 100));
    s->reset(0, 0, 0, 0);
    s->inTrack = 0;
    s->controllerLane = nullptr;
}

TEST(SongGridPaint, AnInTrackBandOverASingleClipSnapsItsEdgesAndSpansTheLane) {
    Grid g;
    CTrack* t = g.song.addTrack(kTrackAudio);
    t->flags |= kTrackRowsOpen;
    t->noteViewHeight = 100;
    CAudioPart* p = g.song.part<CAudioPart>(t, 960, 7680);  // x 64 at zoom 64
    g.song.clip(p, 0, memoryWave(44100, 44100), 0, 44099);
    p->flags |= kPartSelected;
    g.song.seq->grid->snapOn = 1;
    g.song.seq->grid->setIndex(5);  // 960 ticks, 64 pixels
    g.paint();
    const int32_t top = g.rows.trackRowOf(g.song.lane(t))->top;
    CEditState* s = g.song.seq->editState;
    s->inTrack = 1;
    s->editPart = p;
    s->controllerLane = nullptr;
    s->partOriginX = 64;
    s->laneOriginY = -(top + 20);
    s->laneHeight = 80;
    // 70 and 150 pixels into the part: 1050 and 2250 ticks, nearest 960
    // and 1920.
    s->reset(kEditRubberBand, 64 + 70, top + 50, kMouseLeft);
    s->currentPoint = makePoint(64 + 150, top + 60);
    g.paint();
    ASSERT_TRUE(g.snap.rubberBand);
    EXPECT_EQ(g.snap.band.x1, 128);
    EXPECT_EQ(g.snap.band.x2, 192);
    EXPECT_EQ(g.snap.band.y1, top + 20);
    EXPECT_EQ(g.snap.band.y2, top + 100);
    s->reset(0, 0, 0, 0);
    s->inTrack = 0;
    s->editPart = nullptr;
}
