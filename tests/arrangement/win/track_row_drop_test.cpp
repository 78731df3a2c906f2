// Track rows dragged by the mouse inside the track list under Xvfb: a row
// dropped on another moves there in one undo step "Drop"; dropped on the
// grid it moves nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/list_items.h"
#include "song_window_fixture.h"
#include "test_support.h"

using namespace edtest;

namespace {

class TrackRowDropTest : public SongWindowTest {
protected:
    void SetUp() override {
        SongWindowTest::SetUp();
        for (const char* name : {"A", "B", "C"}) song.addTrack(kTrackInstrument)->setName(CStr(name));
        openAt(makeRect(30, 30, 830, 430));
    }
    CPoint inRow(CTrack* t, int x, int y) {
        std::vector<CTrackRow*> rows;
        collect(view->trackList, rows);
        for (CTrackRow* r : rows)
            if (r->item == t) {
                const CRect rr = r->getRectInWindow();
                return makePoint(rr.left + x, rr.top + y);
            }
        ADD_FAILURE() << "no row";
        return makePoint(0, 0);
    }
    std::string order() {
        std::string s;
        for (CTrack* t : listItems<CTrack>(song.seq->tracks)) s += t->getName().text();
        return s;
    }
    // A press on the row, a move far enough to start the drag, the
    // pointer over the target and the release there.
    void dragRow(CTrack* t, CPoint to) {
        const CPoint from = inRow(t, 100, 10);
        setTestClock(clock += 1000);
        sendMouse(view, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
        sendMouse(view, WM_MOUSEMOVE, from.x, from.y + (to.y > from.y ? 12 : -12), MK_LBUTTON);
        sendMouse(view, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
        idle();
        sendMouse(view, WM_LBUTTONUP, to.x, to.y, 0);
        idle();
    }
    uint32_t clock = 5000;
};

}  // namespace

TEST_F(TrackRowDropTest, ARowDroppedOnAnotherMovesThereInOneStep) {
    CTrack* a = song.seq->trackAt(0);
    CTrack* c = song.seq->trackAt(2);
    dragRow(c, inRow(a, 100, 10));
    EXPECT_EQ(order(), "CAB");
    EXPECT_STREQ(song.root->undoName().text(), "Drop");
    saveScreenshot(view, "song_track_row_dropped");
    song.root->undo();
    idle();
    EXPECT_EQ(order(), "ABC");
    // Downward: after the row it is dropped on.
    dragRow(a, inRow(song.seq->trackAt(1), 100, 10));
    EXPECT_EQ(order(), "BAC");
    song.root->undo();
    idle();
    // On the grid nothing moves.
    const CRect g = view->grid->getRectInWindow();
    const int steps = song.root->undoList.count;
    dragRow(c, makePoint(g.left + 100, g.top + 10));
    EXPECT_EQ(order(), "ABC");
    EXPECT_EQ(song.root->undoList.count, steps);
    restoreClock();
}
