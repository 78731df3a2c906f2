// The song window's walks of a big song stop no block: the row table's
// rebuild, the grid snapshot with the whole song in view (parts and their
// content), the header's and the strip column's walks and the edit state's
// clean-up read the song under the model lock and take the engine guard
// not once, whatever the song's size. Counted by the guard itself, so the
// test does not depend on the machine's speed.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "../editing/raster_sink.h"
#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/header_meters.h"
#include "arrangement/song_strip_key.h"
#include "arrangement/tick_scale.h"
#include "arrangement/track_rows.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"

using namespace edtest;

TEST(ViewGuardHolds, TheSongWindowsWalksOfABigSongHoldTheGuardNotOnce) {
    Song song;
    std::vector<CTrack*> tracks;
    for (int i = 0; i < 16; ++i) tracks.push_back(song.addTrack(i % 8 == 7 ? kTrackAudio : kTrackInstrument));
    tracks[2]->flags |= kTrackRowsOpen | kTrackSelected;
    CControllerLane* cc = new CControllerLane;
    cc->shown = 1;
    cc->laneKind = kKindControlChange;
    cc->number = 7;
    tracks[2]->controllerLanes.add(cc);
    // 24,000 notes in 48 parts: the snapshot draws every one of them.
    for (CTrack* t : tracks) {
        if (t->trackType != kTrackInstrument) continue;
        for (int k = 0; k < 4; ++k) {
            CMidiPart* p = song.part<CMidiPart>(t, k * 7680, 7680);
            for (int n = 0; n < 500; ++n) song.note(p, n * 15, 36 + n % 48, 100, 15, n % 7 == 0);
        }
    }
    song.seq->options[kOptPartContent] = 1;
    CProject* root = song.root;
    root->readOption("part-outline", 0);
    CEditState* edit = song.seq->editState;
    edit->zoom = clampZoom(1200.0f * 960.0f / (4 * 7680), kDefaultZoom);  // the whole song in 1200 pixels

    root->engine.resetHoldFigures();
    CTrackRows rows;
    rows.rebuild(song.seq);
    CGridSnapshot snap;
    takeGridSnapshot(&snap, song.seq, rows, 1200, 4000, 0, 0);
    const std::vector<CStr> lines = trackDestinations(root, tracks[7]);
    const CSongStripKey key = songStripKey(song.seq, 0);
    edit->editTrack = tracks[3];
    forgetGoneEditObjects(edit, song.seq, rows, {});
    EXPECT_EQ(root->engine.holdCount(), 0u);

    // The walks saw the song: every part with its notes.
    EXPECT_EQ(snap.parts.size(), 56u);
    EXPECT_GT(snap.content.size(), 10000u);
    EXPECT_EQ(key.track, tracks[2]);
    EXPECT_EQ(edit->editTrack, tracks[3]);
    RasterSink sink(1200, 4000);
    paintGridSnapshot(&sink, snap, CGridColors{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0, 0, 1200, 4000);
    EXPECT_EQ(root->engine.holdCount(), 0u);
}
