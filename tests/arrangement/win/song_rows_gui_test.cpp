// The song window's track rows and grid pointer under Xvfb, driven by real
// mouse messages: a track row dragged onto another row moves there in one
// step; the pointer over a part's edge or a note's end is the resize
// cursor; the show-all command and a renamed program in the selector.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arrangement/program_rename.h"
#include "arrangement/track_rows.h"
#include "arrangement/win/program_tabs.h"
#include "engine/list_items.h"
#include "framework/gui/combo_box.h"
#include "sequencer/model/edit_state.h"
#include "song_view_fixture.h"

using namespace edtest;

namespace {

// The tests read row positions from the live layout instead of fixed coordinates, so they depend
// on open() having run first.
class SongRowsTest : public SongViewFixture {
protected:
    std::string order() {
        // A space follows each name, the last one too, so expected strings end in one: "c a b ".
        std::string s;
        for (CTrack* t : listItems<CTrack>(song.seq->tracks)) s += t->getName().text(), s += ' ';
        return s;
    }
    // The window point of a track's row header, dy below its top.
    CPoint rowPoint(CTrack* t, int32_t dy) {
        const CRect list = view->trackList->getRectInWindow();
        // Rows are looked up by lane, and the result is used unchecked, so the track must already
        // have a row. Its top counts from the list's top edge, hence the sum below.
        const CTrackRowInfo* r = view->rows.trackRowOf(song.lane(t));
        return makePoint(list.left + 90, list.top + r->top + dy);
    }
};

}  // namespace

TEST_F(SongRowsTest, ATrackRowDraggedOntoAnotherMovesThereInOneStep) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* c = song.addTrack(kTrackInstrument);
    a->setName(CStr("a"));
    b->setName(CStr("b"));
    c->setName(CStr("c"));
    open();
    // Both points are taken before the press, because the drop reorders the rows they are computed
    // from.
    const CPoint from = rowPoint(c, 10), to = rowPoint(a, 10);
    sendMouse(view, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    // Under 9 pixels nothing is dragged yet.
    sendMouse(view, WM_MOUSEMOVE, from.x, from.y - 5, MK_LBUTTON);
    EXPECT_FALSE(app.dragItems() && app.dragItems()->count);
    // The first step is 10 pixels from the press, enough to start the drag. The steps may stop
    // short of the target, so one more move lands exactly on it.
    for (int y = from.y - 10; y >= to.y; y -= 10) sendMouse(view, WM_MOUSEMOVE, from.x, y, MK_LBUTTON);
    sendMouse(view, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    idle();
    saveScreenshot(view, "song_rows_drag_over");
    sendMouse(view, WM_LBUTTONUP, to.x, to.y, 0);
    idle();
    EXPECT_EQ("c a b ", order());
    ASSERT_EQ(3, song.seq->currentLanes().count);
    EXPECT_EQ(c, static_cast<CLane*>(song.seq->currentLanes().getAt(0))->track);
    saveScreenshot(view, "song_rows_dropped");
    // A single undo must bring back the whole order, which shows the drop was recorded as one
    // step.
    song.root->undo();
    idle();
    EXPECT_EQ("a b c ", order());
}

TEST_F(SongRowsTest, ThePointerOverAPartEdgeOrANoteEndIsTheResizeCursor) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* open_ = song.part<CMidiPart>(a, 0, 3840);
    song.note(open_, 480, 64, 100, 480);
    song.part<CMidiPart>(b, 0, 3840);
    a->flags |= kTrackRowsOpen;
    a->noteViewHeight = 200;
    a->setNoteRowHeight(8);
    open();
    view->setZoom(64.0, true);
    // Key 64's row starts at (127 - 64) * 8 = 504, or 68 after scrolling by 436. Below the
    // 20-pixel header that is 88, so ta + 92 hits the middle of the 8-pixel row.
    a->setNoteScroll(436);
    idle();
    const CRect g = view->grid->getRectInWindow();
    const int32_t ta = view->rows.trackRowOf(song.lane(a))->top, tb = view->rows.trackRowOf(song.lane(b))->top;
    struct Case {
        int32_t x, y, cursor;
    };
    // At zoom 64 a quarter of 960 ticks is 64 pixels wide: the part spans 0 to 256 and the note 32
    // to 64. Cursor 5 is expected within 3 pixels of an edge, 1 in the middle.
    const Case cases[] = {{2, tb + 5, 5}, {128, tb + 5, 1}, {253, tb + 5, 5}, {33, ta + 92, 5}, {48, ta + 92, 1}};
    for (const Case& k : cases) {
        sendMouse(view, WM_MOUSEMOVE, g.left + k.x, g.top + k.y, 0);
        EXPECT_EQ(k.cursor, view->grid->cursor) << k.x << "," << k.y;
    }
}

TEST_F(SongRowsTest, ShowParamsFlipsTheSelectedTracksAndTheSelectorShowsARenamedProgram) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    open();
    const int32_t before = a->laneStacking;
    a->flags |= kTrackSelected;
    ASSERT_TRUE(run("showparams"));
    EXPECT_NE(before, a->laneStacking);
    // This relies on both new tracks starting with the same stacking; only the selected one may
    // change.
    EXPECT_EQ(before, b->laneStacking);
    ASSERT_TRUE(renameProgram(song.seq, CStr("Chorus")));
    idle();
    CProgramBox* box = view->programTabs->box;
    EXPECT_STREQ("Chorus", box->selectedText().text());
    saveScreenshot(view, "song_rows_renamed_program");
}
