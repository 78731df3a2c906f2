// The drag-over marks of the track rows while another thread moves the
// selected rows, deletes drum pads and undoes and redoes it all: each mark
// walks the song as it stands. Native build, under AddressSanitizer (and
// ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "../editing/editor_song.h"
#include "stress_rounds.h"
#include "arrangement/track_row_drag_over.h"
#include "arrangement/track_row_moves.h"
#include "arrangement/track_rows.h"
#include "mixer/drum_row_edits.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"

using namespace edtest;

// Runs two lambdas against one song through runStressRounds: the first undoes, redoes, deletes
// pads and moves the selected rows, while the second rebuilds its own row list and asks for the
// drag mark of random rows. The edits take the project lock themselves, except undo and redo,
// which are called without it here. Little is asserted on the way; the walks themselves are the
// test, and the track count is checked at the end.
TEST(RowMarksStress, DragMarksFollowRowMovesAndPadDeletionsOnAnotherThread) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 6; ++i) {
        CTrack* t = song.addTrack(i % 3 == 0 ? kTrackDrum : kTrackInstrument);
        // Tracks 1, 3 and 5 are selected, so each starts beside an unselected neighbour it can
        // pass; track 3 is also a drum track.
        t->flags |= kTrackRowsOpen | (i % 2 ? kTrackSelected : 0);
        if (t->trackType == kTrackDrum) song.addPads(t, 6);
        for (int k = 0; k < 2; ++k) {
            CControllerLane* l = new CControllerLane;
            l->laneKind = kKindControlChange;
            l->number = k;
            l->shown = 1;
            // The second lane of each track (k = 1) starts selected, so lane rows are candidates
            // for the moves as well.
            l->flags = k;
            t->controllerLanes.add(l);
        }
        tracks.push_back(t);
    }
    CProject* root = song.root;
    // One list per lambda: sharing one would let a rebuild pull the rows from under the other's
    // loop.
    CTrackRows stepRows, rows;
    const std::vector<CDragEntry> wav = {CDragEntry{kDragFile, CStr("C:\\a\\kick.wav"), nullptr}};
    runStressRounds(
        1000,
        [&](std::mt19937& rng) {
            const int op = static_cast<int>(rng() % 5);
            if (op == 0) {
                root->undo();
            } else if (op == 1) {
                root->redo();
            } else if (op == 2) {
                // The GUI thread alone records: the guard is held meanwhile.
                CProjectLock lock(root);
                // Index 0 or 3, the two drum tracks.
                CTrack* drums = tracks[(rng() % 2) * 3];
                const int32_t pads = drumPadCount(drums);
                // Deletions can use up the pads until an undo brings some back; the check also
                // keeps the modulo from dividing by zero.
                if (pads > 0) deleteDrumSound(song.seq, drumPadAt(drums, static_cast<int32_t>(rng() % pads)));
            } else {
                CProjectLock lock(root);
                stepRows.rebuild(song.seq);
                moveSelectedRows(song.seq, stepRows, rng() % 2 ? 1 : -1);
            }
        },
        [&](std::mt19937& rng) {
            rows.rebuild(song.seq);
            for (int k = 0; k < 10 && !rows.rows.empty(); ++k) {
                const CTrackRowInfo& r = rows.rows[rng() % rows.rows.size()];
                const int32_t y = static_cast<int32_t>(rng() % 200);
                const CRowDragTarget d = trackRowDragTarget(song.seq, wav, r.track, r.item, 10, y, 100, 200);
                // No target is an accepted answer, but a target must lie on the row asked about.
                if (d.track) EXPECT_EQ(d.track, r.track);
                std::vector<CDragEntry> lane = {CDragEntry{kDragInternal, CStr("param"),
                                                           r.subRow ? r.item : nullptr}};
                trackRowDragTarget(song.seq, lane, r.track, r.item, 10, 5, 100, 20);
            }
        });
    CProjectLock lock(root);
    EXPECT_EQ(song.seq->trackCount(), 6);
}
