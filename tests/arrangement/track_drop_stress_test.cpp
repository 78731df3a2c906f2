// Track rows dropped onto others (moves in the track list and in every
// program's lanes, folder links) and their undo and redo on another thread
// while the song window's row table is rebuilt, the grid is walked and
// painted and its rows hit-tested. Native build, under AddressSanitizer
// (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <vector>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "stress_rounds.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/song_drop_steps.h"
#include "arrangement/track_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/folders.h"

using namespace edtest;

TEST(TrackDropStress, RowsAndGridFollowTrackDropsUndoneAndRedoneOnAnotherThread) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 8; ++i) tracks.push_back(song.addTrack(i % 4 == 0 ? kTrackFolder : kTrackInstrument));
    tracks[2]->folder = tracks[0];
    for (CTrack* t : tracks)
        if (t->trackType != kTrackFolder)
            for (int k = 0; k < 4; ++k) song.part<CMidiPart>(t, k * 1920, 960);
    CProject* root = song.root;
    root->readOption("part-outline", 0);
    CSongDropContext ctx;
    ctx.sequencer = song.seq;
    ctx.editState = song.seq->editState;
    std::atomic<int32_t> pointer{0};
    ctx.laneAtY = [&song](int32_t y) -> CLane* {
        CList& lanes = song.seq->currentLanes();
        return y >= 0 && y / 40 < lanes.count ? static_cast<CLane*>(lanes.getAt(y / 40)) : nullptr;
    };
    ctx.pointerInTrackList = [&pointer](int32_t* y) {
        *y = pointer.load();
        return true;
    };

    CTrackRows rows;
    CGridSnapshot snap;
    RasterSink sink(320, 200);
    CGridColors colors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    runStressRounds(
        1000,
        [&](std::mt19937& rng) {
            const int op = static_cast<int>(rng() % 4);
            if (op == 0) {
                root->undo();
            } else if (op == 1) {
                root->redo();
            } else {
                // A whole drop holds the guard: the GUI thread alone records
                // and sets folder links in the program.
                CProjectLock lock(root);
                std::vector<CDragEntry> items;
                for (int k = 0; k < 1 + static_cast<int>(rng() % 2); ++k)
                    items.push_back(CDragEntry{kDragInternal, CStr("Track"), song.seq->trackAt(static_cast<int>(rng() % 8))});
                pointer.store(static_cast<int32_t>(rng() % 400));
                dropInstrument(ctx, nullptr, items, 0);
            }
        },
        [&](std::mt19937& rng) {
            rows.rebuild(song.seq);
            takeGridSnapshot(&snap, song.seq, rows, sink.width, sink.height, 0, 0);
            sink.clear();
            paintGridSnapshot(&sink, snap, colors, 0, 0, sink.width, sink.height);
            for (int k = 0; k < 20; ++k) rows.laneAtY(static_cast<int32_t>(rng() % 400));
        });
    // Whatever the steps left, every track still has its lane, in order.
    CProjectLock lock(root);
    CList& lanes = song.seq->currentProgram()->lanes;
    ASSERT_EQ(lanes.count, 8);
    int i = 0;
    for (CLane* l : listItems<CLane>(lanes)) EXPECT_EQ(l->track, song.seq->trackAt(i++));
    // And the current lanes are the rows the track list shows.
    EXPECT_EQ(shownLanes(song.seq), shownLanes(song.seq->currentProgram()));
}
