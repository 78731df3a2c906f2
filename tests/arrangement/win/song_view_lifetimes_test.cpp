// The song window's widgets after an undo took their track out and a later
// step dropped the redo tail that held it (freeing the track): the rows,
// their indicators, the learn strip and the object-bar are never painted,
// polled or pressed before they are built again, shown or hidden. Freed
// memory is poisoned meanwhile, so a read through a stale widget faults.
#include <gtest/gtest.h>

#include "freed_memory.h"
#include "song_view_fixture.h"
#include "arrangement/win/song_object_bar.h"
#include "arrangement/win/song_track_strip.h"
#include "arrangement/win/track_strip_panel.h"
#include "engine/undo.h"

namespace {

class SongViewLifetimesTest : public SongViewFixture {
protected:
    void SetUp() override {
        SongViewFixture::SetUp();
        song.seq->options[kOptObjectBar] = 1;
        song.seq->options[kOptObjectBar2] = 1;  // the learn strip
        song.seq->options[kOptMixerStrip] = 1;
        song.root->stripPage = 0;  // a meter and a knob per track
        keys = song.addTrack(kTrackAudio);
        open();
    }
    // "Add Track" as the track list's double click makes it: selected.
    CTrack* addTrackStep() {
        CUndoAction* step = song.root->beginUndoStep(CStr("Add Track"), song.seq, 0x31);
        CLane* lane = song.seq->addTrack(kTrackAudio, song.seq->currentProgram(), step, -1);
        song.seq->clearTrackSelection();
        lane->track->flags |= 1;
        song.root->commitUndoStep(step, false);
        return lane->track;
    }
    // Another edit: its commit drops the redo tail.
    void anotherEdit() {
        CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.seq, 0x80);
        CMidiPart* p = new CMidiPart;
        p->length = 960;
        step->recordInsert(p, &song.lane(keys)->parts, -1);
        song.root->commitUndoStep(step, false);
    }
    // The widgets built for the added track.
    void expectWidgetsOf(CTrack* t) {
        int rows = 0;
        for (CTrackRow* r : listItems<CTrackRow>(*view->trackList->children)) rows += r->track == t;
        EXPECT_EQ(rows, 1);
        ASSERT_NE(view->learnStrip, nullptr);
        EXPECT_EQ(view->learnStrip->track, t);
        EXPECT_GT(view->stripPolled->count, 0);
        EXPECT_EQ(view->trackStrip->shownKey.track, t);
    }
    CTrack* keys = nullptr;
};

}  // namespace

TEST_F(SongViewLifetimesTest, AWindowHiddenWhileItsTrackWasFreedBuildsItsWidgetsBeforeItPaints) {
    PoisonedFrees poisoned;
    CTrack* added = addTrackStep();
    idle();
    expectWidgetsOf(added);
    // Another page is shown: the window hides, its idle does nothing.
    view->close();
    song.root->undo();
    anotherEdit();
    idle();
    // Back: the first paint and the first idle find the rows of the live song.
    view->show(true);
    view->repaint();
    pumpPending();
    idle();
    for (CTrackRow* r : listItems<CTrackRow>(*view->trackList->children)) EXPECT_EQ(r->track, keys);
    EXPECT_EQ(view->trackList->children->count, 1);
    EXPECT_TRUE(view->trackList->childrenUsable());
    EXPECT_TRUE(view->learnStrip->childrenUsable());
    EXPECT_TRUE(view->objectBar->childrenUsable());
    EXPECT_TRUE(view->trackStrip->childrenUsable());
    EXPECT_NE(view->trackStrip->shownKey.track, added);
}

TEST_F(SongViewLifetimesTest, BeforeTheNextIdleStaleWidgetsAreNeitherPaintedNorPressed) {
    PoisonedFrees poisoned;
    CTrack* added = addTrackStep();
    idle();
    expectWidgetsOf(added);
    // A press on the added track's row, then an undo and another edit in
    // the same pump, before any idle.
    CTrackRow* row = nullptr;
    for (CTrackRow* r : listItems<CTrackRow>(*view->trackList->children))
        if (r->track == added) row = r;
    ASSERT_NE(row, nullptr);
    const CRect at = row->getRectInWindow();
    sendMouse(view, WM_LBUTTONDOWN, at.left + 100, at.top + 30, MK_LBUTTON);
    song.root->undo();
    anotherEdit();
    EXPECT_FALSE(view->trackList->childrenUsable());
    EXPECT_FALSE(view->learnStrip->childrenUsable());
    EXPECT_FALSE(view->objectBar->childrenUsable());
    // Painted now (a synchronous repaint), moved and released over the row.
    view->repaint();
    sendMouse(view, WM_MOUSEMOVE, at.left + 100, at.top + 34, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, at.left + 100, at.top + 34);
    sendMouse(view, WM_LBUTTONDOWN, at.left + 100, at.top + 30, MK_LBUTTON);
    sendMouse(view, WM_LBUTTONUP, at.left + 100, at.top + 30);
    idle();
    EXPECT_EQ(view->trackList->children->count, 1);
    EXPECT_TRUE(view->trackList->childrenUsable());
}
