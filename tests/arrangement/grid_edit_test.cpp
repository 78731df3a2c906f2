// Mouse editing on the song grid without a window: part edge zones, what
// presses start and releases do (insert and drag as one step, the right
// button's menu or scroll, Alt+right split), and zooming.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/grid_edit.h"
#include "arrangement/grid_zoom.h"
#include "arrangement/song_commands.h"
#include "arrangement/part_hit_test.h"
#include "arrangement/pattern_keys.h"
#include "sequencer/model/song_parts.h"
#include "arrangement/snap_zoom_bars.h"
#include "arrangement/track_rows.h"
#include "engine/midi_message.h"

using namespace edtest;

namespace {

// Records what the editor asks of its window, so that a test can check the calls. Scroll distances
// add up over calls, and position stays at -1 until setPosition is called, which tells "not set"
// from a position of 0.
struct GridHooks : CGridEditHooks {
    int menus = 0, repaints = 0;
    int32_t scrolledX = 0, scrolledY = 0;
    double position = -1.0;
    void repaint() override { ++repaints; }
    void showPartMenu(int32_t, int32_t) override { ++menus; }
    void scrollBy(int32_t dx, int32_t dy) override {
        scrolledX += dx;
        scrolledY += dy;
    }
    void setPosition(double t) override { position = t; }
};

// Two instrument tracks and an audio track; zoom 64 (960 ticks = 64 px).
struct EditGrid {
    // At zoom 64 one pixel is 960 / 64 = 15 ticks, which is how the tests below turn pixels into
    // ticks. The rows are rebuilt once the tracks exist, because yOf looks the lanes up there.
    EditGrid() {
        a = song.addTrack(kTrackInstrument);
        b = song.addTrack(kTrackInstrument);
        audio = song.addTrack(kTrackAudio);
        rows.rebuild(song.seq);
        edit = std::make_unique<CGridEdit>(song.seq, &rows, &hooks);
        song.seq->editState->zoom = 64.0f;
        song.seq->grid->snapOn = 1;
        song.seq->grid->setIndex(5);  // 960 ticks
        // With a loop on, a double click inside it on an audio track inserts a part the size of
        // the loop, so the test that wants this switches it on itself.
        song.seq->currentProgram()->loopOn = 0;
    }
    // Gives a y five pixels into the lane's row. It uses the layout of the last rebuild and
    // dereferences the row it finds, so the lane must have one.
    int32_t yOf(CTrack* t) { return rows.trackRowOf(song.lane(t))->top + 5; }
    // Returns the parts in list order as plain pointers, so a comparison checks that the very same
    // object is in the lane, not an equal copy.
    std::vector<CPart*> parts(CTrack* t) {
        std::vector<CPart*> r;
        for (CPart* p : listItems<CPart>(song.lane(t)->parts)) r.push_back(p);
        return r;
    }
    Song song;
    CTrack *a, *b, *audio;
    CTrackRows rows;
    GridHooks hooks;
    // Declared last, so it is destroyed before the song, rows and hooks whose addresses it was
    // given.
    std::unique_ptr<CGridEdit> edit;
};

}  // namespace

TEST(GridEdit, EdgeZonesAreAFifthOfThePartAtMostEightPixels) {
    struct Case {
        int32_t width, edge;
    } cases[] = {{30, 6}, {100, 8}, {4, 0}, {0, 0}};
    // The edge is the width divided by 5 in whole pixels, capped at 8: 30 gives 6, 100 gives 20
    // and so 8, and 4 gives 0, which leaves no edge zones.
    for (const Case& c : cases) {
        EXPECT_EQ(partEdgeWidth(100, 100 + c.width), c.edge) << c.width;
        if (c.width > 0) {
            // On a 4-pixel part every press moves it.
            EXPECT_EQ(partZoneAt(100, 100, 100 + c.width, true), c.edge ? kPartStartEdge : kPartBody) << c.width;
            EXPECT_EQ(partZoneAt(100 + c.width - 1, 100, 100 + c.width, true), c.edge ? kPartEndEdge : kPartBody);
        }
    }
    // The last argument switches the edges off: a press on the first pixel, an edge in the loop
    // above, then counts as the body.
    EXPECT_EQ(partZoneAt(100, 100, 130, false), kPartBody);
    // On a 30-pixel part: 6 pixels each side.
    EXPECT_EQ(partZoneAt(105, 100, 130, true), kPartStartEdge);
    EXPECT_EQ(partZoneAt(106, 100, 130, true), kPartBody);
    // The end zone begins after 130 - 6 = 124, so 124 is still the body and 125 is the edge.
    EXPECT_EQ(partZoneAt(125, 100, 130, true), kPartEndEdge);
    EXPECT_EQ(partZoneAt(124, 100, 130, true), kPartBody);
}

TEST(GridEdit, HitTestPrefersTheSelectedAndLaterPart) {
    EditGrid g;
    CMidiPart* p = g.song.part<CMidiPart>(g.a, 0, 1920);
    CMidiPart* q = g.song.part<CMidiPart>(g.a, 960, 1920);
    int32_t zone = -1;
    // Pixel 80 is tick 1200, inside both p (0 to 1920) and q (960 to 2880). With neither selected
    // the later q wins; selecting p puts it first.
    EXPECT_EQ(hitTestPart(g.song.seq, g.song.lane(g.a), 80, 64.0, true, &zone), q);
    p->flags |= kPartSelected;
    EXPECT_EQ(hitTestPart(g.song.seq, g.song.lane(g.a), 80, 64.0, true, &zone), p);
    EXPECT_EQ(zone, kPartBody);
    // Pixel 300 is tick 4500, past the end of both parts.
    EXPECT_EQ(hitTestPart(g.song.seq, g.song.lane(g.a), 300, 64.0, true, &zone), nullptr);
}

TEST(GridEdit, MoveDragAcrossLanesIsOneMoveStep) {
    EditGrid g;
    CMidiPart* p = g.song.part<CMidiPart>(g.a, 0, 1920);
    // The part covers pixels 0 to 128, so a press at 64 is in its body and starts a move instead
    // of a resize.
    g.edit->mouseDown(64, g.yOf(g.a), kMouseLeft);
    EXPECT_EQ(g.song.seq->editState->dragKind, kEditMove);
    EXPECT_TRUE(p->flags & kPartSelected);
    g.edit->mouseMove(64 + 70, g.yOf(g.b), kMouseLeft, 0, 0);
    // 70 pixels are 1050 ticks, which snap to 960. The value delta counts lanes, here one down.
    EXPECT_EQ(g.song.seq->editState->deltaTime, 960);
    EXPECT_EQ(g.song.seq->editState->deltaValue, 1);
    g.edit->mouseUp(64 + 70, g.yOf(g.b), kMouseLeft);
    EXPECT_EQ(g.parts(g.b), std::vector<CPart*>{p});
    EXPECT_EQ(p->start, 960);
    EXPECT_STREQ(g.song.root->undoName().text(), "Move");
    // One undo has to restore both the lane and the start, as the drag changed them in a single
    // step.
    g.song.root->undo();
    EXPECT_EQ(g.parts(g.a), std::vector<CPart*>{p});
    EXPECT_EQ(p->start, 0);
    // Below the last row counts as the last lane, the audio track's, which
    // takes no MIDI part: it stays where it was.
    g.edit->mouseDown(64, g.yOf(g.a), kMouseLeft);
    g.edit->mouseMove(64 + 70, g.yOf(g.audio) + 500, kMouseLeft, 0, 0);
    EXPECT_EQ(g.song.seq->editState->deltaValue, 2);
    g.edit->mouseUp(64 + 70, g.yOf(g.audio) + 500, kMouseLeft);
    EXPECT_EQ(g.parts(g.a), std::vector<CPart*>{p});
    EXPECT_EQ(p->start, 0);
}

TEST(GridEdit, APartDragRoundsThePixelsToTicks) {
    EditGrid g;
    g.song.seq->editState->zoom = 100.0f;  // 9.6 ticks a pixel
    g.song.seq->grid->snapOn = 0;
    g.song.part<CMidiPart>(g.a, 960, 3840);
    // The part begins at pixel 100, so 120 lies beyond its edge zone of at most 8 pixels and the
    // press starts a move.
    g.edit->mouseDown(120, g.yOf(g.a), kMouseLeft);
    ASSERT_EQ(g.song.seq->editState->dragKind, kEditMove);
    struct Case {
        // Distances round to the nearest tick and do so alike in both directions: 1 pixel is 9.6
        // and gives 10, 3 pixels are 28.8 and give 29. Cutting the fraction off would give 9 and
        // 28.
        int32_t dx, ticks;
    } cases[] = {{1, 10}, {3, 29}, {-1, -10}, {-3, -29}, {0, 0}};
    for (const Case& c : cases) {
        // The delta is measured from the press point, not from the previous move, so the cases
        // don't add up and a return to the start gives 0.
        g.edit->mouseMove(120 + c.dx, g.yOf(g.a), kMouseLeft, 0, 0);
        EXPECT_EQ(g.song.seq->editState->deltaTime, c.ticks) << c.dx;
    }
    g.edit->mouseMove(123, g.yOf(g.a), kMouseLeft, 0, 0);
    g.edit->mouseUp(123, g.yOf(g.a), kMouseLeft);
    EXPECT_EQ(g.parts(g.a)[0]->start, 989);
}

TEST(GridEdit, InsertAndDragIsOneStepThatOneUndoRemoves) {
    EditGrid g;
    // Alt+press on empty space at 100 px (1500 ticks, floored to 960).
    g.edit->mouseDown(100, g.yOf(g.a), kMouseLeft | kMouseAlt);
    // The part is in the lane from the press on, before any release, and the same press goes on as
    // a move of it.
    ASSERT_EQ(g.parts(g.a).size(), 1u);
    CPart* p = g.parts(g.a)[0];
    EXPECT_EQ(p->start, 960);
    EXPECT_EQ(p->length, kInsertedPartLength);
    EXPECT_EQ(p->type, kPartMidi);
    EXPECT_EQ(g.song.seq->editState->dragKind, kEditMove);
    g.edit->mouseMove(100 + 64, g.yOf(g.a), kMouseLeft, 0, 0);
    g.edit->mouseUp(100 + 64, g.yOf(g.a), kMouseLeft);
    EXPECT_EQ(g.parts(g.a), std::vector<CPart*>{p});
    EXPECT_EQ(p->start, 1920);
    // The drag joined the insert's step: a separate step would have left "Move" as the newest name
    // and needed a second undo.
    EXPECT_STREQ(g.song.root->undoName().text(), "Insert part");
    g.song.root->undo();
    EXPECT_TRUE(g.parts(g.a).empty());
    EXPECT_EQ(g.song.root->undoName().length(), 0);
    // Dragging left of the song's start stops at 0.
    g.edit->mouseDown(100, g.yOf(g.a), kMouseLeft | kMouseAlt);
    g.edit->mouseMove(100 - 640, g.yOf(g.a), kMouseLeft, 0, 0);
    // 640 pixels to the left are -9600 ticks, but the new part starts at 960, so the delta is held
    // at -960.
    EXPECT_EQ(g.song.seq->editState->deltaTime, -960);
}

TEST(GridEdit, DoubleClickOnAnAudioTrackInsideTheLoopCoversTheLoop) {
    EditGrid g;
    CProgram* prog = g.song.seq->currentProgram();
    prog->loopOn = 1;
    prog->loopStart = 1000;
    prog->loopEnd = 5000;
    // Pixel 100 is tick 1500, between the loop's 1000 and 5000. The part takes the loop's bounds
    // as they are, although 1000 is not on the 960 grid.
    g.edit->mouseDown(100, g.yOf(g.audio), kMouseLeft | kMouseDouble);
    g.edit->mouseUp(100, g.yOf(g.audio), kMouseLeft);
    ASSERT_EQ(g.parts(g.audio).size(), 1u);
    CPart* p = g.parts(g.audio)[0];
    EXPECT_EQ(p->start, 1000);
    EXPECT_EQ(p->length, 4000);
    EXPECT_EQ(static_cast<CAudioPart*>(p)->multiclip, 1);
    // Outside the loop: 3840 ticks at the floored snap.
    g.edit->mouseDown(500, g.yOf(g.audio), kMouseLeft | kMouseDouble);
    g.edit->mouseUp(500, g.yOf(g.audio), kMouseLeft);
    ASSERT_EQ(g.parts(g.audio).size(), 2u);
    EXPECT_EQ(g.parts(g.audio)[1]->start, 6720);  // 7500 floored to 960
    EXPECT_EQ(g.parts(g.audio)[1]->length, 3840);
}

TEST(GridEdit, RightDragOfEightPixelsOpensTheMenuNineScrolls) {
    EditGrid g;
    g.song.part<CMidiPart>(g.a, 0, 1920);
    g.edit->mouseDown(50, g.yOf(g.a), kMouseRight);
    // Exactly 8 pixels from the press still counts as a click, so the release opens the menu.
    g.edit->mouseMove(58, g.yOf(g.a), kMouseRight, 308, 100);
    EXPECT_EQ(g.edit->mouseUp(58, g.yOf(g.a), kMouseRight), kEditMenu);
    EXPECT_EQ(g.hooks.menus, 1);
    g.edit->mouseDown(50, g.yOf(g.a), kMouseRight);
    g.edit->mouseMove(59, g.yOf(g.a), kMouseRight, 309, 100);
    // The scroll is measured with the last two arguments. The move that turns the press into a
    // scroll just sets the reference of 309 and 100; this one then differs by 20 and -10, and the
    // view scrolls the opposite way, by -20 and 10.
    g.edit->mouseMove(59, g.yOf(g.a), kMouseRight, 329, 90);
    EXPECT_EQ(g.edit->mouseUp(59, g.yOf(g.a), kMouseRight), kEditScroll);
    EXPECT_EQ(g.hooks.menus, 1);
    EXPECT_EQ(g.hooks.scrolledX, -20);
    EXPECT_EQ(g.hooks.scrolledY, 10);
}

TEST(GridEdit, AltRightClickSplitsOnlyInsideThePart) {
    EditGrid g;
    CMidiPart* p = g.song.part<CMidiPart>(g.a, 960, 3840);
    // On the grid line at the part's start: nothing.
    g.edit->mouseDown(64, g.yOf(g.a) , kMouseRight | kMouseAlt);
    // Tick 960 is the part's own start, and a split there would leave a left half of length 0.
    EXPECT_EQ(g.parts(g.a), std::vector<CPart*>{p});
    EXPECT_EQ(g.song.seq->editState->dragKind, 0);
    // At 130 px (1950 ticks, snapped to 1920).
    g.edit->mouseDown(130, g.yOf(g.a), kMouseRight | kMouseAlt);
    ASSERT_EQ(g.parts(g.a).size(), 2u);
    // The left half keeps 1920 - 960 = 960 ticks and the right half starts at the cut.
    EXPECT_EQ(g.parts(g.a)[0]->length, 960);
    EXPECT_EQ(g.parts(g.a)[1]->start, 1920);
    EXPECT_STREQ(g.song.root->undoName().text(), "Split part");
}

TEST(GridEdit, RubberBandTogglesThePartsItMeets) {
    EditGrid g;
    CMidiPart* p = g.song.part<CMidiPart>(g.a, 0, 960);
    CMidiPart* q = g.song.part<CMidiPart>(g.b, 1920, 960);
    CMidiPart* r = g.song.part<CMidiPart>(g.b, 9600, 960);
    // Pixel 30 lies on p, which covers 0 to 64, yet with Shift held the press starts a rubber band
    // and not a move.
    g.edit->mouseDown(30, g.yOf(g.a) - 4, kMouseLeft | kMouseShift);
    EXPECT_EQ(g.song.seq->editState->dragKind, kEditRubberBand);
    // The band runs from pixel 30 to 200, ticks 450 to 3000. It cuts into p and holds all of q,
    // while r begins at pixel 640.
    g.edit->mouseMove(200, g.yOf(g.b), kMouseLeft, 0, 0);
    g.edit->mouseUp(200, g.yOf(g.b), kMouseLeft);
    EXPECT_TRUE(p->flags & kPartSelected);
    EXPECT_TRUE(q->flags & kPartSelected);
    EXPECT_FALSE(r->flags & kPartSelected);
}

TEST(GridEdit, MiddleButtonSetsThePositionToTheNearestStep) {
    EditGrid g;
    g.edit->mouseDown(100, g.yOf(g.a), kMouseMiddle);  // 1500 ticks
    // The nearest step is taken here: 1500 is 420 ticks from 1920 and 540 from 960. An insert at
    // the same pixel goes down to 960 instead.
    EXPECT_DOUBLE_EQ(g.hooks.position, 1920.0);
}

TEST(GridEdit, AnUncommittedPendingStepIsCommittedByEscapeNotDropped) {
    EditGrid g;
    CUndoAction* step = g.song.root->beginUndoStep(CStr("Draw"), g.song.seq, 0x80);
    CMidiPart* p = new CMidiPart;
    p->length = 960;
    step->recordInsert(p, &g.song.lane(g.a)->parts, -1);
    // Sets up the state of an edit in progress: a step that is recorded and pending but not yet
    // committed.
    g.song.seq->editState->pendingUndo = step;
    g.song.seq->editState->pendingCommitted = 0;
    g.edit->cancel();
    EXPECT_EQ(g.song.seq->editState->pendingUndo, nullptr);
    // The part is in its lane and "Draw" is the newest undo name, so cancelling kept the edit and
    // left it undoable.
    EXPECT_EQ(g.parts(g.a), std::vector<CPart*>{p});
    EXPECT_STREQ(g.song.root->undoName().text(), "Draw");
}

TEST(GridZoom, WheelButtonsLimitsAndAnchor) {
    // The second argument reverses the wheel's direction and leaves the two factors the same.
    EXPECT_DOUBLE_EQ(wheelZoomFactor(32, 0), 0.75);  // away from the user: out
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-32, 0), 1.25);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(32, 1), 1.25);
    EXPECT_DOUBLE_EQ(wheelZoomFactor(-32, 1), 0.75);
    CZoomResult r = zoomAround(0, zoomAnchorX(0, 800), 64.0f, 64.0 * kZoomInFactor);
    EXPECT_FLOAT_EQ(r.zoom, 80.0f);
    // Keeping the middle pixel 400 in place would have given 400 * 1.25 - 400 = 100 here, so the
    // anchor for an unscrolled view has to be its left edge.
    EXPECT_EQ(r.scrollX, 0);  // a view at the start stays there
    // The tick under the anchor stays under it: 400 + 400 px at 64 is
    // 12000 ticks, at 51.2 px per quarter 640 px.
    r = zoomAround(400, zoomAnchorX(400, 800), 64.0f, 64.0 * kZoomOutFactor);
    EXPECT_FLOAT_EQ(r.zoom, 51.2f);
    EXPECT_EQ(r.scrollX, 640 - 400);
    // Zoom is held between 0.001 and 65565 pixels per quarter note, whatever is asked for.
    EXPECT_FLOAT_EQ(zoomAround(0, 0, 0.001f, 0.0001).zoom, 0.001f);
    EXPECT_FLOAT_EQ(zoomAround(0, 0, 65565.0f, 1.0e6).zoom, 65565.0f);
    // At the least zoom a far x gives ticks beyond an int; held, no overflow.
    r = zoomAround(1000000, 400, 0.001f, 0.00125);
    EXPECT_GE(r.scrollX, 0);
}

// The undo history changes under a running drag: the insert is undone and another step takes its
// place. The moves and the release that follow must neither bring the part back nor leave
// pendingUndo pointing at the dropped step.
TEST(GridEdit, UndoOfTheInsertDuringItsDragLeavesTheReleaseItsOwnStep) {
    EditGrid g;
    g.edit->mouseDown(100, g.yOf(g.a), kMouseLeft | kMouseAlt);
    ASSERT_EQ(g.parts(g.a).size(), 1u);
    g.song.root->undo();  // Ctrl+Z while the mouse is held
    CMidiPart* other = g.song.part<CMidiPart>(g.b, 0, 960);
    other->flags = kPartSelected;
    // A new step drops the undone insert with the redo tail.
    g.song.seq->nudgeEventValues(other, 8);
    g.edit->mouseMove(100 + 64, g.yOf(g.a), kMouseLeft, 0, 0);
    g.edit->mouseUp(100 + 64, g.yOf(g.a), kMouseLeft);
    EXPECT_TRUE(g.parts(g.a).empty());
    EXPECT_EQ(g.song.seq->editState->pendingUndo, nullptr);
}

TEST(GridZoom, TripletAndDottedExcludeEachOtherAndTheZoomDrag) {
    CGrid g;
    g.setIndex(4);  // 480
    toggleTriplet(&g);
    // A triplet step is two thirds of the plain one, 480 to 320, and a dotted step one and a half
    // times it, 480 to 720. Switching one on clears the other, so the two factors are not
    // combined.
    EXPECT_EQ(g.stepTicks(), 320);
    toggleDotted(&g);
    EXPECT_EQ(g.triplet, 0);
    EXPECT_EQ(g.stepTicks(), 720);
    toggleTriplet(&g);
    EXPECT_EQ(g.dotted, 0);
    toggleTriplet(&g);
    EXPECT_EQ(g.triplet + g.dotted, 0);  // both off
    EXPECT_EQ(g.stepTicks(), 480);
    toggleSnap(&g);
    // Holds for the values 0 and 1, so the switch stays a plain flag.
    EXPECT_EQ(g.snapOn, g.snapOn ? 1 : 0);
    // A drag of 4 changes the zoom by a tenth of its value, 6.4 here, up or down by the sign.
    EXPECT_DOUBLE_EQ(zoomAfterDrag(64.0, 4), 70.4);
    EXPECT_DOUBLE_EQ(zoomAfterDrag(64.0, -4), 57.6);
}

TEST(GridZoom, ZoomSelectionUnderAQuarterNote) {
    float zoom = 0.0f;
    int32_t scroll = -1;
    // 8 pixels of margin on each side of 816 leave 800, and 800 pixels for 480 ticks make 1600 per
    // quarter. The range starts at quarter 10, pixel 16000, and the margin is taken off the
    // scroll.
    ASSERT_TRUE(zoomForRange(9600, 10080, 816, &zoom, &scroll));  // 480 ticks over 800 px
    EXPECT_FLOAT_EQ(zoom, 1600.0f);
    EXPECT_EQ(scroll, 16000 - 8);
    // One tick over 800 pixels would need a zoom of 768000, so the limit applies. The scroll would
    // be 0 - 8 and is held at 0.
    ASSERT_TRUE(zoomForRange(0, 1, 816, &zoom, &scroll));
    EXPECT_FLOAT_EQ(zoom, 65565.0f);
    EXPECT_EQ(scroll, 0);
    // An empty range has no zoom that fits it and is refused.
    EXPECT_FALSE(zoomForRange(100, 100, 816, &zoom, &scroll));
}

TEST(GridEdit, PatternDigitsNameMarkersAndNothingPastTheList) {
    // The digits run from 1 to 9 and then 0, giving 0 to 9. Ctrl adds 10, Alt adds 20 and both add
    // 30, so 0 with both is 9 + 30 = 39.
    EXPECT_EQ(patternKeyIndex('1', 0), 0);
    EXPECT_EQ(patternKeyIndex('0', 0), 9);
    EXPECT_EQ(patternKeyIndex('3', kMouseCtrl), 12);
    EXPECT_EQ(patternKeyIndex('3', kMouseAlt), 22);
    EXPECT_EQ(patternKeyIndex('0', kMouseCtrl | kMouseAlt), 39);
    EXPECT_EQ(patternKeyIndex('a', 0), -1);
    Song song;
    CProgram* prog = song.seq->currentProgram();
    CMarkerPart* m = new CMarkerPart;
    prog->markers.add(m);
    EXPECT_EQ(patternKeyMarker(prog, '1', 0), m);
    // The list has one marker, so index 1 gives null instead of reading past the end.
    EXPECT_EQ(patternKeyMarker(prog, '2', 0), nullptr);
}

TEST(GridEdit, FarPressesAndDragsAtTheLeastZoomStayInRange) {
    EditGrid g;
    g.song.seq->editState->zoom = 0.001f;
    // 3000 px at 0.001 px per quarter: beyond an int32 of ticks.
    g.edit->mouseDown(3000, g.yOf(g.a), kMouseLeft | kMouseAlt);
    ASSERT_EQ(g.parts(g.a).size(), 1u);
    CPart* p = g.parts(g.a)[0];
    EXPECT_GE(p->start, 0);
    g.edit->mouseMove(9000, g.yOf(g.a), kMouseLeft, 0, 0);
    g.edit->mouseUp(9000, g.yOf(g.a), kMouseLeft);
    EXPECT_GE(p->start, 0);
    // The sum is formed in 64 bits, as in 32 bits the check itself could overflow.
    EXPECT_LE(static_cast<int64_t>(p->start) + p->length, INT32_MAX);
}

TEST(GridEdit, AnInTrackPressThatTakesTheSelectionRaisesTheSelectionBit) {
    EditGrid g;
    g.a->flags |= kTrackRowsOpen;
    g.a->noteViewHeight = 200;
    // Opening the track changes its row's height, so the rows are laid out again before any y is
    // taken from them.
    g.rows.rebuild(g.song.seq);
    CMidiPart* p = g.song.part<CMidiPart>(g.a, 0, 3840);
    CMidiPart* other = g.song.part<CMidiPart>(g.b, 0, 3840);
    other->flags |= kPartSelected;
    const int32_t top = g.rows.trackRowOf(g.song.lane(g.a))->top;
    // Clears what the setup raised, so that the bit checked below can come from the press alone.
    g.song.seq->changeFlags.store(0);
    // The press is well inside the open note area and over p, which makes p the selected part and
    // drops the other track's part from the selection.
    g.edit->mouseDown(10, top + 100, kMouseLeft);
    EXPECT_EQ(g.song.seq->editState->inTrack, 1);
    EXPECT_EQ(p->flags & kPartSelected, kPartSelected);
    EXPECT_EQ(other->flags & kPartSelected, 0);
    EXPECT_EQ(g.song.seq->changeFlags.load() & changeSeqSelection, changeSeqSelection);
    g.edit->mouseUp(10, top + 100, kMouseLeft);
}

TEST(GridEdit, RubberBandInANoteLaneTakesOnlyOverlappingNoteOnsInItsKeys) {
    EditGrid g;
    g.a->flags |= kTrackRowsOpen;
    g.a->noteViewHeight = 200;
    g.a->setNoteRowHeight(8);
    g.rows.rebuild(g.song.seq);
    // Key k starts at y 20 + (127 - k) * 8 - 436 in the row: key 60 at 120, key 64 at 88, and y 85
    // falls on key 65.
    g.a->setNoteScroll(436);
    CMidiPart* p = g.song.part<CMidiPart>(g.a, 0, 3840);
    CMidiEvent* in1 = g.song.note(p, 0, 60, 100, 240);
    CMidiEvent* in2 = g.song.note(p, 480, 64, 100, 240);
    CMidiEvent* late = g.song.note(p, 2000, 60, 100, 240, true);   // outside the ticks: kept
    CMidiEvent* high = g.song.note(p, 100, 70, 100, 240, true);    // in the ticks, above the keys
    CMidiEvent* cc = g.song.message(p, 200, packMidi(0xB0, 7, 100), true);
    const int32_t top = g.rows.trackRowOf(g.song.lane(g.a))->top;
    // y 140 is key 58 (no note there): a rubber band up to key 65 (Shift
    // keeps the selection a plain press would clear).
    g.edit->mouseDown(2, top + 140, kMouseLeft | kMouseShift);
    EXPECT_EQ(g.song.seq->editState->inTrack, 1);
    EXPECT_EQ(g.song.seq->editState->dragKind, kEditRubberBand);
    // The band covers ticks 30 to 900 and keys 58 to 65. The note at 0 counts because it sounds
    // until 240. The note on key 70 shares the ticks but not the keys and loses its selection; the
    // controller event is no note and keeps its own.
    g.edit->mouseMove(60, top + 85, kMouseLeft, 0, 0);
    g.edit->mouseUp(60, top + 85, kMouseLeft | kMouseShift);
    EXPECT_TRUE(in1->flags & kEventSelected);
    EXPECT_TRUE(in2->flags & kEventSelected);
    EXPECT_TRUE(late->flags & kEventSelected);
    EXPECT_FALSE(high->flags & kEventSelected);
    EXPECT_TRUE(cc->flags & kEventSelected);
    EXPECT_EQ(g.song.seq->editState->inTrack, 0);
    // A drag of the selected notes one quarter later is one "Move".
    g.edit->mouseDown(10, top + 122, kMouseLeft);  // on the note at 0, key 60
    EXPECT_EQ(g.song.seq->editState->dragKind, kEditMove);
    // 64 pixels are 960 ticks, one grid step, and the other selected notes move along with the one
    // pressed.
    g.edit->mouseMove(10 + 64, top + 122, kMouseLeft, 0, 0);
    g.edit->mouseUp(10 + 64, top + 122, kMouseLeft);
    EXPECT_STREQ(g.song.root->undoName().text(), "Move");
    int32_t first = -1;
    int64_t t = 0;
    // Events store their distance from the one before, so the deltas are summed to get the tick.
    // The note on key 64 went from 480 to 480 + 960 = 1440.
    for (CEventNode* e = p->firstEvent(); e; e = e->next) {
        t += e->delta;
        if (isNoteOn(static_cast<CMidiEvent*>(e)->message) && ((static_cast<CMidiEvent*>(e)->message >> 8) & 0x7F) == 64) first = static_cast<int32_t>(t);
    }
    EXPECT_EQ(first, 1440);
}

namespace {

// An open instrument track listing a CC7 lane (60 pixels) and an
// automation lane of list 2 (50 pixels) under its 200-pixel note area.
struct LaneGrid : EditGrid {
    // Measured from the row's top, the notes take 0 to 200, the CC7 lane 200 to 260 and the
    // automation lane 260 to 310. The base constructor laid the rows out before these lanes
    // existed, so they are rebuilt here.
    LaneGrid() {
        a->flags |= kTrackRowsOpen;
        a->noteViewHeight = 200;
        a->laneStacking = 1;
        a->laneOverlay = 0;
        cc7 = addLane(kKindControlChange, 7, 60);
        param = addLane(kKindParam, 0, 50);
        param->automationList = 2;
        rows.rebuild(song.seq);
        part = song.part<CMidiPart>(a, 0, 3840);
        for (int32_t t : {0, 480, 960}) song.message(part, t, packMidi(0xB0, 7, 5));
        top = rows.trackRowOf(song.lane(a))->top;
    }
    CControllerLane* addLane(int32_t kind, int32_t number, int32_t height) {
        CControllerLane* l = new CControllerLane;
        l->shown = 1;
        l->laneKind = kind;
        l->number = number;
        l->height = height;
        a->controllerLanes.add(l);
        return l;
    }
    // Reads the second data byte of every event without looking at its kind, so the values mean
    // CC7 just while the part holds no other events.
    std::vector<int> cc7Values() {
        std::vector<int> v;
        for (CEventNode* e = part->firstEvent(); e; e = e->next) v.push_back(midiData2(static_cast<CMidiEvent*>(e)->message));
        return v;
    }
    CControllerLane* cc7;
    CControllerLane* param;
    CMidiPart* part;
    int32_t top;
};

}  // namespace

TEST(GridEdit, CtrlDragInAListedControllerLaneDrawsALine) {
    LaneGrid g;
    CEditState* s = g.song.seq->editState;
    // From the lane's middle at tick 0 to its top at tick 960.
    g.edit->mouseDown(0, g.top + 230, kMouseLeft | kMouseCtrl);
    EXPECT_EQ(s->dragKind, kEditLine);
    EXPECT_EQ(s->controllerLane, g.cc7);
    EXPECT_EQ(s->laneKind, kKindControlChange);
    EXPECT_EQ(s->laneIndex, 7);
    // The origin is the lane's top negated, so adding it to a y gives the place in the lane: the
    // press at 230 becomes 30 of 60.
    EXPECT_EQ(s->laneOriginY, -(g.top + 200));
    EXPECT_EQ(s->laneHeight, 60);
    g.edit->mouseMove(64, g.top + 200, kMouseLeft | kMouseCtrl, 0, 0);
    g.edit->mouseUp(64, g.top + 200, kMouseLeft | kMouseCtrl);
    // Half height is 63.5 and rounds to 64, the top is 127, and the event halfway between is 95.25
    // and becomes 95.
    EXPECT_EQ(g.cc7Values(), (std::vector<int>{64, 95, 127}));
    EXPECT_STREQ(g.song.root->undoName().text(), "Edit CC7");
    EXPECT_EQ(s->inTrack, 0);
    g.song.root->undo();
    EXPECT_EQ(g.cc7Values(), (std::vector<int>{5, 5, 5}));
}

TEST(GridEdit, RubberBandInAnAutomationLaneSelectsItsPointsByTime) {
    LaneGrid g;
    CLaneEvent* p0 = g.song.point(g.part, 2, 0, 0.5f);
    CLaneEvent* p1 = g.song.point(g.part, 2, 480, 0.5f);
    CLaneEvent* p2 = g.song.point(g.part, 2, 960, 0.5f);
    // Far below the points' line (value 0.5 sits 25 pixels down): empty space.
    g.edit->mouseDown(0, g.top + 260 + 45, kMouseLeft);
    EXPECT_EQ(g.song.seq->editState->controllerLane, g.param);
    EXPECT_EQ(g.song.seq->editState->laneKind, kKindParam);
    EXPECT_EQ(g.song.seq->editState->dragKind, kEditRubberBand);
    // 40 pixels are 600 ticks, so the band takes the points at 0 and 480 and leaves the one at
    // 960.
    g.edit->mouseMove(40, g.top + 262, kMouseLeft, 0, 0);
    g.edit->mouseUp(40, g.top + 262, kMouseLeft);
    EXPECT_TRUE(p0->flags & kEventSelected);
    EXPECT_TRUE(p1->flags & kEventSelected);
    EXPECT_FALSE(p2->flags & kEventSelected);
}

TEST(GridEdit, StackedLanesEditTheCurrentLaneOverTheNotes) {
    LaneGrid g;
    g.a->laneOverlay = 1;
    g.rows.rebuild(g.song.seq);
    CEditState* s = g.song.seq->editState;
    // The row ends with the note area: the lanes' own rows are gone.
    g.edit->mouseDown(0, g.top + 190, kMouseLeft | kMouseCtrl);
    EXPECT_EQ(s->controllerLane, g.cc7);
    // A stacked lane fills the note area below the 20-pixel header strip, so its height is 200 -
    // 20 = 180 and not the 60 it has when listed.
    EXPECT_EQ(s->laneOriginY, -(g.top + 20));
    EXPECT_EQ(s->laneHeight, 180);
    g.edit->mouseMove(64, g.top + 20, kMouseLeft | kMouseCtrl, 0, 0);
    g.edit->mouseUp(64, g.top + 20, kMouseLeft | kMouseCtrl);
    // 1 - 170 / 180 at tick 0 rising to 1 at 960.
    EXPECT_EQ(g.cc7Values(), (std::vector<int>{7, 67, 127}));
    // Without a shown lane a press there does nothing.
    g.cc7->shown = 0;
    g.param->shown = 0;
    g.rows.rebuild(g.song.seq);
    g.edit->mouseDown(10, g.top + 100, kMouseLeft);
    EXPECT_EQ(s->dragKind, kEditNone);
    EXPECT_EQ(s->inTrack, 0);
}

TEST(GridEdit, AnInTrackRubberBandRepaintsAndWithShiftSpansItsAutomationLane) {
    LaneGrid g;
    CEditState* s = g.song.seq->editState;
    g.edit->mouseDown(0, g.top + 290, kMouseLeft);
    ASSERT_EQ(s->dragKind, kEditRubberBand);
    ASSERT_EQ(s->laneKind, kKindParam);
    const int repaints = g.hooks.repaints;
    g.edit->mouseMove(40, g.top + 280, kMouseLeft, 0, 0);
    EXPECT_GT(g.hooks.repaints, repaints);
    EXPECT_EQ(s->pressPoint.y, g.top + 290);
    // With Shift the band runs from the lane's top to its bottom.
    g.edit->mouseMove(50, g.top + 280, kMouseLeft | kMouseShift, 0, 0);
    EXPECT_EQ(s->pressPoint.y, g.top + 260);
    EXPECT_EQ(s->currentPoint.y, g.top + 310);
    EXPECT_EQ(s->currentPoint.x, 50);
    g.edit->mouseUp(50, g.top + 310, kMouseLeft | kMouseShift);
}

TEST(GridEdit, ARightDragInAnOpenTracksNotesScrollsItsNotes) {
    EditGrid g;
    g.a->flags |= kTrackRowsOpen;
    g.a->noteViewHeight = 200;
    g.a->setNoteRowHeight(8);
    g.rows.rebuild(g.song.seq);
    g.a->setNoteScroll(400);
    g.song.part<CMidiPart>(g.a, 0, 3840);
    const int32_t top = g.rows.trackRowOf(g.song.lane(g.a))->top;
    g.edit->mouseDown(30, top + 100, kMouseRight);
    ASSERT_EQ(g.song.seq->editState->inTrack, 1);
    g.edit->mouseMove(30, top + 110, kMouseRight, 300, 200);
    ASSERT_EQ(g.song.seq->editState->dragKind, kEditScroll);
    // The previous move, 10 pixels from the press, began the scroll and set the reference to 300
    // and 200. Now y has grown by 30, taking the note scroll from 400 to 370, and x has fallen by
    // 10, which goes to the song's view.
    g.edit->mouseMove(20, top + 140, kMouseRight, 290, 230);
    EXPECT_EQ(g.a->noteScroll(), 370);  // the notes follow the pointer down
    EXPECT_EQ(g.hooks.scrolledY, 0);    // the song's rows stay
    EXPECT_EQ(g.hooks.scrolledX, 10);
    EXPECT_EQ(g.edit->mouseUp(20, top + 140, kMouseRight), kEditScroll);
    EXPECT_EQ(g.hooks.menus, 0);
}
