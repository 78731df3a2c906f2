// The song window while another thread applies undo steps, as the audio
// thread applies them between blocks in the program: tracks and a folder
// deleted and given back, parts duplicated and deleted, a drum pad's row
// removed and given back, each step whole under the engine guard. Meanwhile
// this thread's idles rebuild the track rows and paint the grid, the track
// list and the side rows, the mouse moves over the grid and the header
// rows (hit tests and hover), and the view scrolls.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../../editing/editor_song.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "arrangement/selection_edits.h"
#include "arrangement/track_delete.h"
#include "framework/gui/scroll_bar.h"
#include "mixer/drum_row_edits.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/folders.h"
#include "song_window_fixture.h"

using namespace edtest;

TEST_F(SongWindowTest, RowsAndGridPaintAndHitTestWhileStepsApplyOnAnotherThread) {
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* folder = song.addTrack(kTrackFolder);
    CTrack* inner = song.addTrack(kTrackAudio);
    CTrack* drums = song.addTrack(kTrackDrum);
    CTrack* bass = song.addTrack(kTrackInstrument);
    inner->folder = folder;
    folder->flags |= kTrackRowsOpen;
    song.addPads(drums, 4);
    setPadFlags(drumPadAt(drums, 1), padFlags(drumPadAt(drums, 1)) | kPadRowExpanded);
    drums->flags |= kTrackRowsOpen;
    keys->flags |= kTrackRowsOpen;
    for (int k = 0; k < 4; ++k) {
        CMidiPart* m = song.part<CMidiPart>(keys, k * 3840, 3840);
        for (int n = 0; n < 32; ++n) song.note(m, n * 120, 48 + n % 24, 100, 100);
        CDrumPart* d = song.part<CDrumPart>(drums, k * 3840, 3840);
        for (int n = 0; n < 16; ++n) song.step(d, n * 240, n % 4, 120);
        song.part<CMidiPart>(bass, k * 3840 + 1920, 1920);
    }
    song.seq->options[kOptPartContent] = 1;
    song.seq->options[kOptTempoTrack] = song.seq->options[kOptTimeSigTrack] = 1;
    openAt(makeRect(20, 20, 900, 620));

    // A history of steps of every kind, all undone; the other thread then
    // redoes and undoes along it.
    int made = 0;
    for (int k = 0; k < 2; ++k) {
        static_cast<CPart*>(song.lane(bass)->parts.getAt(k))->flags |= kPartSelected;
        made += duplicateSelection(song.seq) ? 1 : 0;
    }
    selectAll(song.seq);
    made += deleteSelection(song.seq, nullptr) ? 1 : 0;
    folder->flags |= kTrackSelected;
    made += deleteSelectedTracks(song.seq) ? 1 : 0;
    made += deleteDrumSound(song.seq, drumPadAt(drums, 1)) ? 1 : 0;
    bass->flags |= kTrackSelected;
    made += deleteSelectedTracks(song.seq) ? 1 : 0;
    ASSERT_EQ(6, made);
    for (int i = 0; i < made; ++i) song.root->undo();
    idle();

    std::atomic<bool> stop{false};
    std::atomic<int> steps{0};
    std::thread applier([&] {
        unsigned n = 11;
        int depth = 0;  // steps redone
        while (!stop.load()) {
            n = n * 1103515245u + 12345u;
            const bool forward = depth == 0 || (depth < made && ((n >> 16) & 1));
            {
                CProjectLock lock(song.root);
                if (forward) song.root->redo(); else song.root->undo();
            }
            depth += forward ? 1 : -1;
            steps.fetch_add(1);
            std::this_thread::yield();
        }
    });
    const CRect g = view->grid->getRectInWindow(), list = view->trackList->getRectInWindow();
    int frames = 0;
    while (frames < 150 || steps.load() < 150) {
        idle();
        const int dx = (frames * 37) % (g.right - g.left), dy = (frames * 53) % (g.bottom - g.top);
        sendMouse(view, WM_MOUSEMOVE, g.left + dx, g.top + dy, 0);
        sendMouse(view, WM_MOUSEMOVE, list.left + 30, list.top + dy, 0);
        if (frames % 10 == 0) {
            view->vScroll->setPosition((frames / 10) % 3 * 40);
            view->onScroll(view->vScroll);
        }
        pumpPending();
        if (++frames > 5000) break;
    }
    stop.store(true);
    applier.join();
    idle();
    EXPECT_GE(steps.load(), 150);
    // Whatever the thread left, the window's rows are the song's shown lanes.
    EXPECT_EQ(shownLanes(song.seq), view->rows.currentLanes);
}
