// Which way one idle scrolls a drag held outside the grid.
#include <gtest/gtest.h>

#include "arrangement/auto_scroll.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"

TEST(SongAutoScroll, DragsOutsideTheGridScrollByTheirKindAndLane) {
    // Only the fields that vary are parameters. The note view fields keep their defaults, so the
    // grid's own 600 by 300 size sets the limits here.
    auto grid = [](int32_t kind, int32_t mx, int32_t my, int32_t laneKind = kKindParts, int32_t mods = kMouseLeft) {
        CAutoScrollInput in;
        in.kind = kind;
        in.modifiers = mods;
        in.laneKind = laneKind;
        in.mx = mx;
        in.my = my;
        in.gridWidth = 600;
        in.gridHeight = 300;
        return autoScrollStep(in);
    };
    // The step is a fixed 16 on each axis that is out, however far the mouse has gone: 601 and 700
    // both give dx 16 in a grid 600 wide. Zero counts as inside, as the rubber band at -1, 0 shows
    // with dy 0.
    struct Case {
        int32_t kind, mx, my, mods, dx, dy;
    } cases[] = {
        {kEditMove, -5, 100, kMouseLeft, -16, 0},
        {kEditMove, 601, 100, kMouseLeft, 16, 0},
        {kEditMove, 600, 100, kMouseLeft, 0, 0},  // on the edge: inside
        {kEditMove, 300, -1, kMouseLeft, 0, -16},
        {kEditMove, 300, 301, kMouseLeft, 0, 16},
        {kEditMove, -5, -5, kMouseLeft | kMouseAlt, 0, 0},  // a move with Alt stays
        {kEditCopy, 700, 400, kMouseLeft, 16, 16},
        {kEditRubberBand, -1, 0, kMouseLeft, -16, 0},
        {kEditResizeEnd, 700, 0, kMouseLeft, 16, 0},
        {kEditResizeStart, -9, 0, kMouseLeft, -16, 0},
        {kEditScroll, -9, -9, kMouseLeft, 0, 0},
        {kEditMenu, -9, -9, kMouseLeft, 0, 0},
        {kEditNone, -9, -9, kMouseLeft, 0, 0},
    };
    for (const Case& c : cases) {
        const CAutoScroll s = grid(c.kind, c.mx, c.my, kKindParts, c.mods);
        EXPECT_EQ(c.dx, s.dx) << c.kind << " " << c.mx << "," << c.my;
        EXPECT_EQ(c.dy, s.dy) << c.kind << " " << c.mx << "," << c.my;
    }
    // Other lanes of the grid scroll only sideways.
    EXPECT_EQ(0, grid(kEditDraw, 300, -50, kKindControlChange).dy);
    // The ruler's locator drag scrolls sideways only, other ruler edits not.
    CAutoScrollInput ruler;
    // With my at -40 the mouse is above the grid, so the zero dy expected below comes from the
    // ruler and not from the mouse's height.
    ruler.onRuler = true;
    ruler.kind = kEditLocators;
    ruler.laneKind = kKindParts;
    ruler.mx = -3;
    ruler.my = -40;
    ruler.gridWidth = 600;
    EXPECT_EQ(-16, autoScrollStep(ruler).dx);
    EXPECT_EQ(0, autoScrollStep(ruler).dy);
    // The mouse stays at -3, so the edit kind alone turns the sideways step off.
    ruler.kind = kEditMove;
    EXPECT_EQ(0, autoScrollStep(ruler).dx);
}

TEST(SongAutoScroll, NoteEditsScrollTheTracksNoteViewAtItsRowsEdges) {
    CAutoScrollInput in;
    in.kind = kEditMove;
    in.modifiers = kMouseLeft;
    in.laneKind = kKindNotes;
    in.gridWidth = 600;
    in.gridHeight = 300;
    in.noteTrack = true;
    in.vScroll = 100;
    in.rowTop = 140;        // on screen at 40
    in.mainRowHeight = 256;  // its area to 396 (296 on screen)
    // The limits come from the row, not the grid: 59 and 297 both lie within the grid's 300 but
    // scroll. The lower limit is 140 - 100 + 256 = 296, still inside; the upper one is 60, which
    // is 20 below the row's top at 40.
    struct Case {
        int32_t my, dy;
    } cases[] = {{59, -16}, {60, 0}, {296, 0}, {297, 16}, {-100, -16}};
    for (const Case& c : cases) {
        in.my = c.my;
        const CAutoScroll s = autoScrollStep(in);
        EXPECT_EQ(c.dy, s.dy) << c.my;
        // noteScroll must be set exactly when there is a vertical step, so it stays false at 60
        // and 296.
        EXPECT_EQ(c.dy != 0, s.noteScroll) << c.my;
    }
}
