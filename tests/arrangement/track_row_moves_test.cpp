// Track rows dragged in the track list: where a dropped track lands, in
// the track list and in every program's lanes, with its folder link; one
// undo puts everything back. The header's show-all toggle and lane
// selector texts, and the program rename step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/program_rename.h"
#include "arrangement/track_drop_moves.h"
#include "arrangement/track_header_lanes.h"
#include "editing/lane_captions.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/program_selector.h"

using namespace edtest;

namespace {

std::string order(CSequencer* seq) {
    std::string s;
    for (CTrack* t : listItems<CTrack>(seq->tracks)) s += t->getName().text(), s += ' ';
    return s;
}

std::string laneOrder(CProgram* p) {
    std::string s;
    for (CLane* l : listItems<CLane>(p->lanes)) s += l->track->getName().text(), s += ' ';
    return s;
}

struct Rows {
    Song song;
    CSequencer* seq = song.seq;
    std::vector<CTrack*> t;
    explicit Rows(const std::vector<int32_t>& types) {
        const char* names[] = {"a", "b", "c", "d", "e", "f"};
        for (size_t i = 0; i < types.size(); ++i) {
            t.push_back(song.addTrack(types[i]));
            t.back()->setName(CStr(names[i]));
        }
    }
    // One drop of the given tracks over a target row (null: below the rows).
    void drop(const std::vector<CTrack*>& dragged, CTrack* target) {
        CUndoAction* step = song.root->beginUndoStep(CStr("Drop"), seq, 0x40013);
        CTrackRowDrop drop(seq);
        CLane* lane = target ? seq->currentProgram()->laneOf(target) : nullptr;
        for (CTrack* d : dragged) dropTrackRow(seq, step, d, lane, &drop);
        song.root->commitUndoStep(step, false);
    }
};

}  // namespace

TEST(TrackRowMoves, ADroppedTrackLandsBeforeATargetAboveAndAfterOneBelow) {
    struct Case {
        int dragged, target;  // -1: below the last row
        const char* order;
    };
    const Case cases[] = {
        {3, 1, "a d b c "},  // up: before the target
        {0, 2, "b c a d "},  // down: after the target
        {1, -1, "a c d b "}, // below the rows: to the end
        {2, 2, "a b c d "},  // onto itself: nothing
    };
    for (const Case& c : cases) {
        Rows r({kTrackInstrument, kTrackAudio, kTrackInstrument, kTrackDrum});
        addProgram(r.seq);  // a second program: its lanes move too
        r.drop({r.t[c.dragged]}, c.target < 0 ? nullptr : r.t[c.target]);
        EXPECT_EQ(c.order, order(r.seq)) << c.dragged << " to " << c.target;
        for (CProgram* p : listItems<CProgram>(r.seq->programs)) EXPECT_EQ(c.order, laneOrder(p));
        r.song.root->undo();
        EXPECT_EQ("a b c d ", order(r.seq));
        for (CProgram* p : listItems<CProgram>(r.seq->programs)) EXPECT_EQ("a b c d ", laneOrder(p));
    }
}

TEST(TrackRowMoves, SeveralTracksFollowTheFirstOnesTarget) {
    Rows r({kTrackInstrument, kTrackAudio, kTrackInstrument, kTrackDrum, kTrackAudio});
    // d and e dragged up onto b: both land before b, in their order.
    r.drop({r.t[3], r.t[4]}, r.t[1]);
    EXPECT_EQ("a d e b c ", order(r.seq));
    r.song.root->undo();
    EXPECT_EQ("a b c d e ", order(r.seq));
}

TEST(TrackRowMoves, FoldersTakeTracksInAndOutAndNeverDropIntoThemselves) {
    Rows r({kTrackFolder, kTrackInstrument, kTrackAudio, kTrackInstrument});
    CTrack *folder = r.t[0], *inside = r.t[1], *c = r.t[2], *d = r.t[3];
    inside->folder = folder;
    // d down... onto the folder from below moves up: before it, at the top.
    r.drop({d}, folder);
    EXPECT_EQ("d a b c ", order(r.seq));
    EXPECT_EQ(nullptr, d->folder);
    r.song.root->undo();
    // A track above a folder dropped onto it joins it, before what it holds.
    Rows s({kTrackInstrument, kTrackFolder, kTrackAudio});
    s.t[2]->folder = s.t[1];
    s.drop({s.t[0]}, s.t[1]);
    EXPECT_EQ("b a c ", order(s.seq));
    EXPECT_EQ(s.t[1], s.t[0]->folder);
    s.song.root->undo();
    EXPECT_EQ("a b c ", order(s.seq));
    EXPECT_EQ(nullptr, s.t[0]->folder);
    // A track inside a folder dropped below the rows leaves the folder.
    r.drop({inside}, nullptr);
    EXPECT_EQ("a c d b ", order(r.seq));
    EXPECT_EQ(nullptr, inside->folder);
    r.song.root->undo();
    EXPECT_EQ(folder, inside->folder);
    // The folder dropped onto its own track moves nowhere; its tracks keep
    // their link, so they show under it wherever it goes.
    r.drop({folder}, inside);
    EXPECT_EQ("a b c d ", order(r.seq));
    r.drop({folder}, d);
    EXPECT_EQ("b c d a ", order(r.seq));
    EXPECT_EQ(folder, inside->folder);
    (void)c;
}

TEST(TrackRowMoves, ShowAllLanesFlipsTheButtonsTrackOrTheSelectedTracks) {
    Rows r({kTrackInstrument, kTrackAudio, kTrackDrum});
    const int32_t before[] = {r.t[0]->laneStacking, r.t[1]->laneStacking, r.t[2]->laneStacking};
    r.seq->changeFlags.store(0);
    toggleShowAllLanes(r.seq, r.t[1]);
    EXPECT_NE(before[1], r.t[1]->laneStacking);
    EXPECT_EQ(before[0], r.t[0]->laneStacking);
    EXPECT_TRUE(r.seq->changeFlags.load() & changeSeqRedraw);
    r.t[0]->flags |= kTrackSelected;
    r.t[2]->flags |= kTrackSelected;
    toggleShowAllLanes(r.seq, nullptr);
    EXPECT_NE(before[0], r.t[0]->laneStacking);
    EXPECT_NE(before[1], r.t[1]->laneStacking);  // unselected: as the button left it
    EXPECT_NE(before[2], r.t[2]->laneStacking);
}

TEST(TrackRowMoves, LaneAreaFlipsSelectedTracksAndTracksWithASelectedShownLane) {
    Rows r({kTrackInstrument, kTrackInstrument, kTrackInstrument, kTrackInstrument});
    auto lane = [](CTrack* t, int32_t shown, bool selected) {
        CControllerLane* l = new CControllerLane;
        l->laneKind = kKindVelocity;
        l->shown = shown;
        l->flags = selected ? 1 : 0;
        t->controllerLanes.add(l);
        return l;
    };
    CTrack *closedSelected = r.t[0], *byLane = r.t[1], *hiddenLane = r.t[2], *both = r.t[3];
    closedSelected->flags = kTrackSelected;
    byLane->flags = kTrackRowsOpen;
    CControllerLane* shown = lane(byLane, 1, true);
    CControllerLane* other = lane(byLane, 1, false);
    hiddenLane->flags = kTrackRowsOpen;
    lane(hiddenLane, 0, true);
    both->flags = kTrackSelected | kTrackRowsOpen;
    CControllerLane* kept = lane(both, 1, true);
    r.seq->changeFlags.store(0);
    toggleLaneArea(r.seq, nullptr);
    EXPECT_EQ(kTrackSelected | kTrackRowsOpen, closedSelected->flags);
    // Closed without being selected: the selection moves from the lanes to the track.
    EXPECT_EQ(kTrackSelected, byLane->flags);
    EXPECT_EQ(0, shown->flags & 1);
    EXPECT_EQ(0, other->flags & 1);
    // A selected lane that is not shown does not count.
    EXPECT_EQ(kTrackRowsOpen, hiddenLane->flags);
    // A selected track keeps its lane's selection.
    EXPECT_EQ(kTrackSelected, both->flags);
    EXPECT_EQ(1, kept->flags & 1);
    EXPECT_TRUE(r.seq->changeFlags.load() & changeSeqRedraw);
    // With a track given only that one flips.
    toggleLaneArea(r.seq, hiddenLane);
    EXPECT_EQ(0, hiddenLane->flags & kTrackRowsOpen);
    EXPECT_EQ(kTrackSelected | kTrackRowsOpen, closedSelected->flags);
}

TEST(TrackRowMoves, LaneSelectorTextNamesTheShownLanesOnly) {
    Rows r({kTrackInstrument});
    CTrack* t = r.t[0];
    EXPECT_STREQ("", laneSelectorText(r.seq, t, 0).text());
    CControllerLane* hidden = new CControllerLane;
    CControllerLane* shown = new CControllerLane;
    hidden->laneKind = shown->laneKind = kKindVelocity;
    hidden->shown = 0;
    shown->shown = 1;
    t->controllerLanes.add(hidden);
    t->controllerLanes.add(shown);
    EXPECT_EQ(std::string(controllerLaneName(r.seq, shown).text()), laneSelectorText(r.seq, t, 0).text());
    EXPECT_STREQ("", laneSelectorText(r.seq, t, 1).text());
    EXPECT_STREQ("", laneSelectorText(r.seq, t, -1).text());
}

TEST(TrackRowMoves, RenamingTheProgramIsNoUndoStepButMarksTheSongChanged) {
    Song song;
    CProgram* p = song.seq->currentProgram();
    song.seq->changeFlags.store(0);
    song.root->modified = false;
    const int32_t steps = song.root->undoList.count;
    ASSERT_TRUE(renameProgram(song.seq, CStr("Verse")));
    EXPECT_STREQ("Verse", p->getName().text());
    EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqProgram);
    EXPECT_EQ(steps, song.root->undoList.count);
    EXPECT_TRUE(song.root->modified);
    song.root->undo();
    EXPECT_STREQ("Verse", p->getName().text());
}
