// The song window over a big song stops no block: its paint with the whole
// song in view, its idle, a scroll and a rubber band dragged across the
// grid take the engine guard not once (counted by the guard, so the test
// does not depend on the machine's speed).
#include <gtest/gtest.h>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/tick_scale.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/edit_state.h"
#include "song_window_fixture.h"

using namespace edtest;

TEST_F(SongWindowTest, PaintIdleScrollAndRubberBandOfABigSongHoldTheGuardNotOnce) {
    for (int t = 0; t < 24; ++t) {
        CTrack* track = song.addTrack(kTrackInstrument);
        for (int k = 0; k < 4; ++k) {
            CMidiPart* p = song.part<CMidiPart>(track, k * 7680, 7680);
            for (int n = 0; n < 400; ++n) song.note(p, n * 19, 36 + n % 48, 100, 19);
        }
    }
    song.seq->options[kOptPartContent] = 1;
    openAt(makeRect(20, 20, 980, 700));
    // The whole song in the left half of the grid.
    song.seq->editState->zoom =
        clampZoom(static_cast<float>(view->grid->width) * 960.0f / (2 * 4 * 7680), kDefaultZoom);
    view->repaint();
    pumpPending();
    ASSERT_GT(view->snapshot.parts.size(), 20u);

    song.root->engine.resetHoldFigures();
    view->repaint();
    pumpPending();
    idle();
    view->vScroll->setPosition(40);
    view->onScroll(view->vScroll);
    pumpPending();
    // A rubber band from the empty right half over the parts.
    const CRect g = view->grid->getRectInWindow();
    const int x0 = g.right - 5, y0 = g.top + 5;
    sendMouse(view, WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
    for (int i = 1; i <= 8; ++i) {
        sendMouse(view, WM_MOUSEMOVE, x0 - i * 80, y0 + i * 40, MK_LBUTTON);
        pumpPending();
    }
    EXPECT_EQ(song.seq->editState->dragKind, kEditRubberBand);
    EXPECT_EQ(song.root->engine.holdCount(), 0u);
    sendMouse(view, WM_LBUTTONUP, x0 - 640, y0 + 320, 0);
    pumpPending();
}
