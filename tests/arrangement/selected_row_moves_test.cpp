// Ctrl+Up and Ctrl+Down with no selected events: the selected rows of the
// track list move among the tracks of their folder (every program's lanes
// along) or among their track's controller lanes, in one "Move" step.
// With selected events the step-record cursor follows the nudge.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/edit_keys.h"
#include "arrangement/track_row_moves.h"
#include "arrangement/track_rows.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/program_selector.h"

using namespace edtest;

namespace {

std::string srmTrackOrder(CSequencer* seq) {
    std::string s;
    for (CTrack* t : listItems<CTrack>(seq->tracks)) s += t->getName().text(), s += ' ';
    return s;
}

std::string srmLaneOrder(CProgram* p) {
    std::string s;
    for (CLane* l : listItems<CLane>(p->lanes)) s += l->track->getName().text(), s += ' ';
    return s;
}

struct SrmSong {
    explicit SrmSong(int n) {
        const char* names[] = {"a", "b", "c", "d", "e"};
        for (int i = 0; i < n; ++i) {
            t.push_back(song.addTrack(kTrackInstrument));
            t.back()->setName(CStr(names[i]));
        }
    }
    void select(std::initializer_list<int> which) {
        for (CTrack* x : t) x->flags &= ~kTrackSelected;
        for (int i : which) t[static_cast<size_t>(i)]->flags |= kTrackSelected;
    }
    // Ctrl+Up (+1) or Ctrl+Down (-1) as the song window passes it.
    bool key(int dy) {
        rows.rebuild(song.seq);
        return nudgeSelection(song.seq, &rows, 0, dy);
    }
    Song song;
    std::vector<CTrack*> t;
    CTrackRows rows;
};

}  // namespace

TEST(SelectedRowMoves, SelectedTracksMoveTogetherPastTheirUnselectedNeighbour) {
    struct Case {
        std::initializer_list<int> selected;
        int dy;
        const char* order;
    } cases[] = {
        {{1, 2}, -1, "a d b c "},  // down: the neighbour below comes up
        {{1, 2}, 1, "b c a d "},   // up
        {{0}, 1, "a b c d "},      // the first track up: nothing
        {{3}, -1, "a b c d "},     // the last down: nothing
        {{2, 3}, -1, "a b c d "},  // a selected neighbour is skipped, none is left
        {{0, 2}, -1, "b a d c "},  // each past its own neighbour
    };
    for (const Case& c : cases) {
        SrmSong s(4);
        addProgram(s.song.seq);  // a second program: its lanes move too
        s.select(c.selected);
        ASSERT_TRUE(s.key(c.dy));
        EXPECT_EQ(c.order, srmTrackOrder(s.song.seq)) << c.dy;
        for (CProgram* p : listItems<CProgram>(s.song.seq->programs)) EXPECT_EQ(c.order, srmLaneOrder(p));
        // An empty step stays out of the history.
        if (std::string(c.order) != "a b c d ") {
            EXPECT_STREQ(s.song.root->undoName().text(), "Move");
            s.song.root->undo();
        }
        EXPECT_EQ("a b c d ", srmTrackOrder(s.song.seq));
    }
}

TEST(SelectedRowMoves, TracksStayAmongTheTracksOfTheirFolder) {
    SrmSong s(4);
    CTrack* folder = s.song.addTrack(kTrackFolder);
    folder->setName(CStr("f"));
    folder->flags |= kTrackRowsOpen;
    // f holds c and d; the song's order is a b c d f.
    s.t[2]->folder = s.t[3]->folder = folder;
    s.select({2});
    s.key(1);  // c is the first of its folder: it stays
    EXPECT_EQ("a b c d f ", srmTrackOrder(s.song.seq));
    s.select({3});
    s.key(1);  // d passes c, not b
    EXPECT_EQ("a b d c f ", srmTrackOrder(s.song.seq));
    s.select({1});
    s.key(-1);  // b passes the folder (f comes up; its tracks show under it)
    EXPECT_EQ("a f b d c ", srmTrackOrder(s.song.seq));
}

TEST(SelectedRowMoves, ControllerLaneRowsMoveAmongTheirTracksLanes) {
    SrmSong s(1);
    CTrack* t = s.t[0];
    std::vector<CControllerLane*> lanes;
    for (int i = 0; i < 3; ++i) {
        CControllerLane* l = new CControllerLane;
        l->laneKind = kKindControlChange;
        l->number = i;
        l->shown = 1;
        t->controllerLanes.add(l);
        lanes.push_back(l);
    }
    t->flags |= kTrackRowsOpen;
    lanes[2]->flags |= 1;
    ASSERT_TRUE(s.key(1));
    EXPECT_EQ(1, t->controllerLanes.indexOf(lanes[2]));
    EXPECT_EQ(2, t->controllerLanes.indexOf(lanes[1]));
    s.key(-1);
    EXPECT_EQ(2, t->controllerLanes.indexOf(lanes[2]));
    s.song.root->undo();
    EXPECT_EQ(1, t->controllerLanes.indexOf(lanes[2]));
}

TEST(SelectedRowMoves, TheStepCursorFollowsANudgeOfSelectedEvents) {
    SrmSong s(1);
    CTrack* drums = s.song.addTrack(kTrackDrum);
    s.song.addPads(drums, 4);
    s.song.seq->grid->snapOn = 1;
    s.song.seq->grid->setIndex(5);  // 960 ticks
    CMidiPart* p = s.song.part<CMidiPart>(s.t[0], 0, 7680);
    p->flags |= kPartSelected;
    s.t[0]->flags |= kTrackSelected | kTrackRowsOpen;
    s.song.note(p, 960, 60, 100, 240, true);
    s.song.seq->stepCursor.set(p, 60, 960);
    s.rows.rebuild(s.song.seq);
    ASSERT_TRUE(nudgeSelection(s.song.seq, &s.rows, 1, 0));
    EXPECT_EQ(1920, s.song.seq->stepCursor.position());
    ASSERT_TRUE(nudgeSelection(s.song.seq, &s.rows, 0, 1));
    EXPECT_EQ(61, s.song.seq->stepCursor.note());
    EXPECT_EQ(61, midiData1(static_cast<CMidiEvent*>(p->firstEvent())->message));
    // A drum part's key goes the other way (its rows count downward).
    p->flags &= ~kPartSelected;
    s.t[0]->flags &= ~(kTrackSelected | kTrackRowsOpen);
    CDrumPart* d = s.song.part<CDrumPart>(drums, 0, 3840);
    d->flags |= kPartSelected;
    drums->flags |= kTrackSelected | kTrackRowsOpen;
    s.song.step(d, 0, 2, 240, true);
    s.song.seq->stepCursor.set(d, 2, 0);
    ASSERT_TRUE(nudgeSelection(s.song.seq, &s.rows, 0, 1));
    EXPECT_EQ(1, s.song.seq->stepCursor.note());
    EXPECT_EQ(1, static_cast<CDrumEvent*>(d->firstEvent())->row);
    s.song.seq->stepCursor.clear();
}
