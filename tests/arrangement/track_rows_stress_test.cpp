// The song window's track rows while another thread drops track rows onto
// others (tracks moved in the track list and in every program's lanes,
// folder links changed) and undoes and redoes those steps: the row table's
// rebuild, the grid snapshot and its painting, the pointer's hover test and
// the lane selector's texts run meanwhile, folders open and close, and the
// operations copy the sequencer's current lanes. Native build, under
// AddressSanitizer (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "stress_rounds.h"
#include "arrangement/grid_hover.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/object_bar_plan.h"
#include "arrangement/track_drop_moves.h"
#include "arrangement/track_header_lanes.h"
#include "arrangement/track_rows.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/program_selector.h"

using namespace edtest;

TEST(TrackRowsStress, RowsPaintingAndHoverWhileTrackDropsApplyOnAnotherThread) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 8; ++i) tracks.push_back(song.addTrack(i % 4 == 0 ? kTrackFolder : kTrackInstrument));
    tracks[1]->folder = tracks[0];
    tracks[5]->folder = tracks[4];
    tracks[0]->flags |= kTrackRowsOpen;
    tracks[2]->flags |= kTrackRowsOpen;
    for (CTrack* t : tracks) {
        if (t->trackType == kTrackFolder) continue;
        CControllerLane* l = new CControllerLane;
        l->shown = 1;
        l->laneKind = kKindVelocity;
        t->controllerLanes.add(l);
        for (int k = 0; k < 4; ++k) {
            CMidiPart* p = song.part<CMidiPart>(t, k * 1920, 960 + 240 * k);
            for (int n = 0; n < 6; ++n) song.note(p, n * 120, 40 + 5 * n, 100, 240);
        }
    }
    addProgram(song.seq);  // a second program's lanes move too
    CProject* root = song.root;
    root->readOption("part-outline", 0);

    CTrackRows rows;
    CGridSnapshot snap;
    RasterSink sink(320, 200);
    CGridColors colors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    song.seq->editState->zoom = 32.0f;
    int frames = 0;
    runStressRounds(
        1500,
        [&](std::mt19937& rng) {
            const int op = static_cast<int>(rng() % 5);
            if (op == 3) {
                root->undo();
            } else if (op == 4) {
                root->redo();
            } else {
                CTrack* dragged = tracks[rng() % tracks.size()];
                CTrack* target = rng() % 6 == 0 ? nullptr : tracks[rng() % tracks.size()];
                CUndoAction* step = root->beginUndoStep(CStr("Drop"), song.seq, 0x40013);
                {
                    // The folder links are written as they are recorded: on
                    // the GUI thread, between its paints.
                    CProjectLock lock(root);
                    CTrackRowDrop drop(song.seq);
                    CLane* lane = target ? song.seq->currentProgram()->laneOf(target) : nullptr;
                    dropTrackRow(song.seq, step, dragged, lane, &drop);
                    if (op == 2) dropTrackRow(song.seq, step, tracks[rng() % tracks.size()], lane, &drop);
                }
                root->commitUndoStep(step, false);
            }
        },
        [&](std::mt19937& rng) {
            if (frames++ % 3 == 0) rows.rebuild(song.seq);
            for (int k = 0; k < 4; ++k)
                takeGridSnapshot(&snap, song.seq, rows, sink.width, sink.height, static_cast<int32_t>(rng() % 600), 0);
            sink.clear();
            paintGridSnapshot(&sink, snap, colors, 0, 0, sink.width, sink.height);
            // The pointer's moves reach the grid as the press does, and a
            // folder opens or closes as its toggle does: on the GUI thread,
            // between steps.
            {
                CProjectLock lock(root);
                for (int k = 0; k < 20; ++k)
                    gridHoverCursor(song.seq, &rows, static_cast<int32_t>(rng() % 400),
                                    static_cast<int32_t>(rng() % 900));
                laneSelectorText(song.seq, tracks[rng() % tracks.size()], static_cast<int32_t>(rng() % 3));
                if (frames % 5 == 0) toggleLaneArea(song.seq, tracks[4 * (rng() % 2)]);
            }
            // The operations' copies of the current lanes (taken under the
            // model lock) and what they read of the tracks, while steps
            // refill them.
            for (CLane* l : shownLanes(song.seq)) (void)l->track->trackType;
            CTrackBarPlan plan;
            planTrackBar(song.seq, &plan);
            if (CTrack* first = song.seq->firstSelectedTrack()) (void)first->trackType;
        });
    // The current lanes are the rows the track list shows.
    EXPECT_EQ(shownLanes(song.seq), shownLanes(song.seq->currentProgram()));
    // Every track is still listed once, in both programs' lanes alike.
    EXPECT_EQ(8, song.seq->tracks.count);
    for (CProgram* p : listItems<CProgram>(song.seq->programs)) {
        ASSERT_EQ(8, p->lanes.count);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(song.seq->trackAt(i), static_cast<CLane*>(p->lanes.getAt(i))->track) << i;
    }
}
