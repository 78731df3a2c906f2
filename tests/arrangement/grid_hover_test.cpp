// The grid's pointer without a button: resize over a part's edges and,
// in an open lane area, over a note's ends; the arrow elsewhere.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/grid_hover.h"
#include "arrangement/track_rows.h"
#include "sequencer/model/edit_state.h"

using namespace edtest;

TEST(GridHover, ResizeCursorOverPartEdgesAndNoteEndsInAnOpenLane) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    song.seq->editState->zoom = 64.0f;  // 960 ticks = 64 px
    a->flags |= kTrackRowsOpen;
    a->noteViewHeight = 200;
    a->setNoteRowHeight(8);
    CTrackRows rows;
    rows.rebuild(song.seq);
    a->setNoteScroll(436);
    CMidiPart* open = song.part<CMidiPart>(a, 0, 3840);
    song.note(open, 480, 64, 100, 480);  // 32..64 px, key 64 at y 88..96 of the row
    song.part<CMidiPart>(b, 0, 3840);    // 0..256 px
    const int32_t ta = rows.trackRowOf(song.lane(a))->top, tb = rows.trackRowOf(song.lane(b))->top;
    struct Case {
        int32_t x, y, cursor;
    };
    const Case cases[] = {
        {2, tb + 5, kCursorWestEast},     // a closed track's part: start edge
        {128, tb + 5, kCursorArrow},      // its body
        {253, tb + 5, kCursorWestEast},   // its end edge
        {300, tb + 5, kCursorArrow},      // no part
        {2, ta + 5, kCursorWestEast},     // an open track's header line keeps the part edges
        {2, ta + 60, kCursorArrow},       // below it the part's edge is not one
        {33, ta + 92, kCursorWestEast},   // the note's start
        {48, ta + 92, kCursorArrow},      // its middle
        {63, ta + 92, kCursorWestEast},   // its end
        {48, ta + 150, kCursorArrow},     // another key
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.cursor, gridHoverCursor(song.seq, &rows, c.x, c.y)) << c.x << "," << c.y - ta;
    // Controller lanes overlaid on the notes: no event edges.
    a->laneStacking = a->laneOverlay = 1;
    EXPECT_EQ(kCursorArrow, gridHoverCursor(song.seq, &rows, 33, ta + 92));
    EXPECT_EQ(kCursorArrow, gridHoverCursor(nullptr, &rows, 33, ta + 92));
}
