// The song window's track rows under Xvfb, driven by real messages: what is
// dragged over a row marks its drop target (red), and Ctrl+Up and
// Ctrl+Down move the selected rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/list_items.h"
#include "framework/gui/app.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "song_window_fixture.h"
#include "test_support.h"

using namespace edtest;

namespace {

class SongRowMarksTest : public SongWindowTest {
protected:
    CTrackRow* rowOf(CBase* item) {
        std::vector<CTrackRow*> rows;
        collect(view->trackList, rows);
        for (CTrackRow* r : rows)
            if (r->item == item) return r;
        return nullptr;
    }
    CPoint inRow(CBase* item, int x, int y) {
        CTrackRow* row = rowOf(item);
        if (!row) {
            ADD_FAILURE() << "no row";
            return makePoint(0, 0);
        }
        const CRect r = row->getRectInWindow();
        return makePoint(r.left + x, r.top + y);
    }
    Color pixel(CPoint p) {
        CBitmap* b = captureWindow(view);
        const Color c = b ? pixelAt(*b, p.x, p.y) : -1;
        delete b;
        return c;
    }
    // A drag of one item started by a press on the grid, held over p.
    void startDrag(int kind, const char* text, CBase* object = nullptr) {
        const CRect g = view->grid->getRectInWindow();
        sendMouse(view, WM_LBUTTONDOWN, g.left + 5, g.bottom - 5, MK_LBUTTON);
        app.beginDrag(view->grid);
        CDropItem* item = new CDropItem;
        item->kind = kind;
        item->name = text;
        if (kind != 18) item->path = text;
        item->object = object;
        app.dragItems()->add(item);
    }
    void dragTo(CPoint p) {
        sendMouse(view, WM_MOUSEMOVE, p.x, p.y, MK_LBUTTON);
        idle();
    }
    // Given up: no drop anywhere.
    void endDrag() {
        app.endDrag();
        const CRect g = view->grid->getRectInWindow();
        sendMouse(view, WM_LBUTTONUP, g.left + 5, g.bottom - 5, 0);
        idle();
    }
};

}  // namespace

TEST_F(SongRowMarksTest, AnAudioFileOverAnOpenDrumTrackMarksThePadPlace) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    song.addPads(drums, 3);
    setPadFlags(drumPadAt(drums, 1), padFlags(drumPadAt(drums, 1)) | kPadRowExpanded);
    drums->flags |= kTrackRowsOpen;
    openAt(makeRect(30, 30, 730, 430));
    CEditState* s = song.seq->editState;
    const Color red = rgbColor(255, 0, 0);
    startDrag(0, "C:\\samples\\snare.wav");
    // Pad rows at 20 (20 high), 40 (64 high), 104 (20 high).
    dragTo(inRow(drums, 50, 10));
    EXPECT_EQ(s->hoverTrack, drums);
    EXPECT_EQ(s->padDropMode, 1);
    dragTo(inRow(drums, 50, 40 + 27));
    EXPECT_EQ(s->padDropMode, 2);
    EXPECT_EQ(s->hoverPadRow, drumPadAt(drums, 1));
    EXPECT_EQ(red, pixel(inRow(drums, 50, 40)));
    dragTo(inRow(drums, 50, 40 + 28));
    EXPECT_EQ(s->padDropMode, 3);
    EXPECT_EQ(red, pixel(inRow(drums, 10, 103)));  // the frame around the row
    saveScreenshot(view, "song_row_mark_pad_frame");
    dragTo(inRow(drums, 50, 130));
    EXPECT_EQ(s->padDropMode, 5);
    EXPECT_EQ(s->hoverPadRow, drumPadAt(drums, 2));
    // Over an instrument track an audio file marks nothing; off the rows
    // the marks go.
    dragTo(inRow(keys, 50, 10));
    EXPECT_EQ(s->hoverTrack, nullptr);
    EXPECT_EQ(s->padDropMode, 0);
    dragTo(inRow(drums, 50, 110));
    EXPECT_EQ(s->hoverTrack, drums);
    endDrag();
    EXPECT_EQ(s->hoverTrack, nullptr);
    EXPECT_NE(red, pixel(inRow(drums, 10, 103)));
}

TEST_F(SongRowMarksTest, DevicesAndTracksMarkTheTrackTheyWouldGoTo) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    openAt(makeRect(30, 30, 730, 430));
    CEditState* s = song.seq->editState;
    const Color red = rgbColor(255, 0, 0);
    startDrag(0, "C:\\plugins\\Synth.DLL");
    dragTo(inRow(b, 100, 10));
    EXPECT_EQ(s->hoverTrack, b);
    endDrag();
    // A plug-in of the browser: the frame around an instrument track.
    startDrag(15, "C:\\plugins\\Synth.dll");
    dragTo(inRow(b, 100, 10));
    EXPECT_EQ(s->hoverTrack, b);
    EXPECT_EQ(red, pixel(inRow(b, 100, 0)));
    endDrag();
    // A dragged track marks an unselected row, not a selected one.
    a->flags |= kTrackSelected;
    startDrag(18, "Track", b);
    dragTo(inRow(a, 100, 10));
    EXPECT_EQ(s->hoverTrack, nullptr);
    a->flags &= ~kTrackSelected;
    dragTo(inRow(a, 100, 12));
    EXPECT_EQ(s->hoverTrack, a);
    endDrag();
}

TEST_F(SongRowMarksTest, CtrlDownMovesTheSelectedTrackRowNotItsPart) {
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.part<CMidiPart>(a, 960, 1920);
    p->flags |= kPartSelected;
    a->flags |= kTrackSelected;
    openAt(makeRect(30, 30, 730, 430));
    holdKeys({VK_CONTROL});
    sendKeyDown(view, VK_DOWN);
    holdKeys({});
    idle();
    EXPECT_EQ(song.seq->tracks.indexOf(a), 1);
    EXPECT_EQ(song.seq->tracks.indexOf(b), 0);
    EXPECT_EQ(song.lane(a)->parts.indexOf(p), 0);
    EXPECT_EQ(p->start, 960);
    EXPECT_STREQ(song.root->undoName().text(), "Move");
    holdKeys({VK_CONTROL});
    sendKeyDown(view, VK_UP);
    holdKeys({});
    idle();
    EXPECT_EQ(song.seq->tracks.indexOf(a), 0);
}
