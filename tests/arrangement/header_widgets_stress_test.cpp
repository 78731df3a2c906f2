// The song window's header widgets hold tracks, lanes and channels between
// rebuilds without asking the song whether it still holds them; they are
// built again whenever undo steps were dropped since (the project's release
// count), before anything reads them. Here another thread adds tracks,
// undoes and redoes them and makes other edits that drop the redo tail with
// the tracks it held, while the walk reads what the widgets read. Native
// build, under AddressSanitizer (and ThreadSanitizer in its build).
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include "../editing/editor_song.h"
#include "stress_rounds.h"
#include "arrangement/add_menu_actions.h"
#include "arrangement/track_rows.h"
#include "engine/channel.h"
#include "engine/release_mark.h"

using namespace edtest;

TEST(HeaderWidgetsStress, WidgetsBuiltAtAReleaseCountNeverReadATrackFreedSince) {
    Song song;
    CProject* root = song.root;
    CTrack* base = song.addTrack(kTrackAudio);
    CTrackRows rows;
    CReleaseMark built;
    int frames = 0, rebuiltForReleases = 0, turn = 0;
    double seen = 0.0;
    runStressRounds(
        1500,
        [&](std::mt19937& rng) {
            // Mostly a track added, taken back and freed by the next edit.
            switch (rng() % 8 == 0 ? 3 : turn++ % 3) {
            case 0: addTrackFromMenu(song.seq, rng() % 2 ? kAddMenuAudio : kAddMenuDrum, false); break;
            case 1: root->undo(); break;
            case 3: root->redo(); break;
            default: {
                // An edit elsewhere: its commit drops the redo tail.
                CUndoAction* step = root->beginUndoStep(CStr("Add"), song.seq, 0x80);
                CMidiPart* p = new CMidiPart;
                p->length = 960;
                step->recordInsert(p, &song.lane(base)->parts, -1);
                root->commitUndoStep(step, false);
                break;
            }
            }
        },
        [&](std::mt19937&) {
            // Paints come between the steps, not in a tight loop.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            CProjectLock lock(root);
            // The rebuild the change bits ask for comes now and then; the
            // one a release asks for before anything is read.
            if (!built.current() || frames++ % 7 == 0) {
                rebuiltForReleases += built.current() ? 0 : 1;
                rows.rebuild(song.seq);
                built.take(root);
            }
            // What the rows, their indicators and the strip's meters read.
            for (const CTrackRowInfo& r : rows.rows) {
                seen += r.track->getName().length() + trackRowHeight(r.track, true) + r.lane->parts.count;
                if (CChannel* ch = r.track->firstOutputChannel()) seen += ch->peakL + ch->volume;
            }
        });
    EXPECT_GT(rebuiltForReleases, 0);
    EXPECT_GE(seen, 0.0);
}
