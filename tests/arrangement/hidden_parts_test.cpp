// Parts in closed folders are out of the user's reach: the track list's
// shown lanes (the sequencer's current lanes), a grid click that deselects
// them, and every command on the selection of the current lanes leaving
// them as they were; the commands on every lane of the program reach them.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/grid_edit.h"
#include "arrangement/selection_edits.h"
#include "arrangement/song_colours.h"
#include "arrangement/track_header_lanes.h"
#include "arrangement/track_rows.h"
#include "engine/list_items.h"
#include "sequencer/edit/clipboard.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/marker_edits.h"

using namespace edtest;

namespace {

// Top to bottom as the track list shows it with both folders open:
// a, F, b, G, c, d (c lies in G, which lies in F).
struct FolderSong {
    FolderSong() {
        a = song.addTrack(kTrackInstrument);
        c = song.addTrack(kTrackInstrument);
        f = song.addTrack(kTrackFolder);
        b = song.addTrack(kTrackInstrument);
        g = song.addTrack(kTrackFolder);
        d = song.addTrack(kTrackInstrument);
        b->folder = f;
        g->folder = f;
        c->folder = g;
        f->flags |= kTrackRowsOpen;
        g->flags |= kTrackRowsOpen;
        pa = song.part<CMidiPart>(a, 0, 3840);
        pb = song.part<CMidiPart>(b, 0, 3840);
        pb2 = song.part<CMidiPart>(b, 3840, 3840);
        pd = song.part<CMidiPart>(d, 1920, 3840);
        song.note(pa, 0, 60, 100, 240);
        song.note(pb, 0, 60, 100, 240);
        song.note(pb2, 480, 64, 100, 240);
        song.seq->editState->zoom = 64.0f;
        song.seq->refreshCurrentLanes();  // as the track list's rebuild does
    }
    // The folder's toggle in the track list.
    void openOrClose(CTrack* folder) { toggleLaneArea(song.seq, folder); }
    CLane* lane(CTrack* t) { return song.lane(t); }
    std::vector<CLane*> lanes(std::initializer_list<CTrack*> ts) {
        std::vector<CLane*> v;
        for (CTrack* t : ts) v.push_back(lane(t));
        return v;
    }
    // What a command could change of a lane's parts.
    std::string fingerprint(CTrack* t) {
        std::string s;
        for (CPart* p : listItems<CPart>(lane(t)->parts)) {
            s += std::to_string(p->start) + "+" + std::to_string(p->length) + " f" + std::to_string(p->flags) + " c" +
                 std::to_string(p->rootPart()->colour) + (p->aliasSource ? " ghost" : "") + " [";
            int64_t at = 0;
            for (CEventNode* e = p->rootPart()->firstEvent(); e; e = e->next)
                s += std::to_string(at += e->delta) + ":" +
                     std::to_string(midiData1(static_cast<CMidiEvent*>(e)->message)) + " ";
            s += "] ";
        }
        return s;
    }
    Song song;
    CTrack *a, *b, *c, *d, *f, *g;
    CMidiPart *pa, *pb, *pb2, *pd;
};

}  // namespace

TEST(HiddenParts, ShownLanesFollowTheTrackListThroughNestedFolders) {
    FolderSong s;
    CProgram* p = s.song.seq->currentProgram();
    auto check = [&](const std::vector<CLane*>& expected, const char* what) {
        // The track list's rebuild refills the sequencer's current lanes.
        CTrackRows rows;
        rows.rebuild(s.song.seq);
        EXPECT_EQ(rows.currentLanes, expected) << what;
        EXPECT_EQ(shownLanes(s.song.seq), expected) << what;
        // The allocation-free test agrees with the walk on every lane.
        for (CLane* l : listItems<CLane>(p->lanes)) {
            const bool listed = std::find(expected.begin(), expected.end(), l) != expected.end();
            EXPECT_EQ(laneShown(p, l), listed) << what << " " << l->track->getName().text();
        }
    };
    check(s.lanes({s.a, s.f, s.b, s.g, s.c, s.d}), "both open");
    s.g->flags &= ~kTrackRowsOpen;
    check(s.lanes({s.a, s.f, s.b, s.g, s.d}), "inner closed");
    s.g->flags |= kTrackRowsOpen;
    s.f->flags &= ~kTrackRowsOpen;
    check(s.lanes({s.a, s.f, s.d}), "outer closed, inner open");
    // The folder's toggle refills them at once, without a rebuild.
    s.openOrClose(s.f);
    EXPECT_EQ(shownLanes(s.song.seq), s.lanes({s.a, s.f, s.b, s.g, s.c, s.d}));
    s.openOrClose(s.f);
    EXPECT_EQ(shownLanes(s.song.seq), s.lanes({s.a, s.f, s.d}));
    // A damaged song: a folder link to a track that is no folder, and two
    // folders inside each other.
    s.f->flags |= kTrackRowsOpen;
    s.b->folder = s.a;
    s.g->folder = s.d;  // d is no folder: G and what it holds are gone
    check(s.lanes({s.a, s.f, s.d}), "broken links");
    CTrack* x = s.song.addTrack(kTrackFolder);
    CTrack* y = s.song.addTrack(kTrackFolder);
    x->flags |= kTrackRowsOpen;
    y->flags |= kTrackRowsOpen;
    x->folder = y;
    y->folder = x;
    check(s.lanes({s.a, s.f, s.d}), "a ring of folders");
}

TEST(HiddenParts, AClickDeselectsAPartInAClosedFolderSoDeleteTakesOnlyTheClickedOne) {
    FolderSong s;
    CTrackRows rows;
    rows.rebuild(s.song.seq);
    CGridEdit edit(s.song.seq, &rows, nullptr);
    // Select the part in F, close F, click a part on another track.
    const int32_t yb = rows.trackRowOf(s.lane(s.b))->top + 5;
    edit.mouseDown(10, yb, kMouseLeft);
    edit.mouseUp(10, yb, kMouseLeft);
    ASSERT_TRUE(s.pb->flags & kPartSelected);
    s.f->flags &= ~kTrackRowsOpen;
    rows.rebuild(s.song.seq);
    const int32_t ya = rows.trackRowOf(s.lane(s.a))->top + 5;
    edit.mouseDown(10, ya, kMouseLeft);
    edit.mouseUp(10, ya, kMouseLeft);
    EXPECT_TRUE(s.pa->flags & kPartSelected);
    EXPECT_FALSE(s.pb->flags & kPartSelected);
    ASSERT_TRUE(deleteSelection(s.song.seq, s.song.seq->singleSelectedPart()));
    EXPECT_EQ(s.lane(s.a)->parts.count, 0);
    EXPECT_EQ(s.lane(s.b)->parts.count, 2);
}

TEST(HiddenParts, CommandsOnTheSelectionLeaveTheClosedFoldersPartsAlone) {
    struct Case {
        const char* name;
        bool changesShown;  // a check that the command ran at all
        std::function<void(FolderSong&)> run;
    } cases[] = {
        {"Delete", true, [](FolderSong& s) { deleteSelection(s.song.seq, s.song.seq->singleSelectedPart()); }},
        {"Duplicate", true, [](FolderSong& s) { duplicateSelection(s.song.seq); }},
        {"Append", true, [](FolderSong& s) { appendSelection(s.song.seq); }},
        {"Transpose", true, [](FolderSong& s) { transposeSelection(s.song.seq, 5); }},
        {"Colour", true, [](FolderSong& s) { applyColor(s.song.seq, 0x123456, nullptr); }},
        {"Select all", false, [](FolderSong& s) { selectAll(s.song.seq); }},
        {"Invert", true, [](FolderSong& s) { invertSelection(s.song.seq); }},
        {"Move", true, [](FolderSong& s) { s.song.seq->moveSelectedParts(960, 0, false, nullptr, nullptr); }},
        {"Cut", true, [](FolderSong& s) { cutParts(s.song.seq); }},
        {"Reverse", true, [](FolderSong& s) { s.song.seq->applyMidiFunction(4); }},
    };
    for (const Case& c : cases) {
        FolderSong s;
        // A ghost in the folder for un-ghost to find.
        s.pb2->aliasSource = s.pb;
        s.pa->flags = s.pd->flags = kPartSelected;
        s.pb->flags = s.pb2->flags = kPartSelected;
        s.openOrClose(s.f);
        const std::string before = s.fingerprint(s.b), shownBefore = s.fingerprint(s.a) + s.fingerprint(s.d);
        c.run(s);
        EXPECT_EQ(s.fingerprint(s.b), before) << c.name;
        if (c.changesShown) {
            EXPECT_NE(s.fingerprint(s.a) + s.fingerprint(s.d), shownBefore) << c.name;
        }
    }
    // Invert and select all with nothing selected: the closed folder's parts stay unselected.
    FolderSong s;
    s.openOrClose(s.f);
    selectAll(s.song.seq);
    EXPECT_TRUE(s.pa->flags & kPartSelected);
    EXPECT_FALSE(s.pb->flags & kPartSelected);
    selectAll(s.song.seq);  // now two parts: all of them
    invertSelection(s.song.seq);
    EXPECT_FALSE(s.pa->flags & kPartSelected);
    EXPECT_FALSE(s.pb->flags & kPartSelected);
}

// Resizing the selected parts, ends and starts, walks every lane of the
// program: a selected part inside a closed folder changes with the shown ones.
TEST(HiddenParts, ResizeTakesTheSelectedPartsOfEveryLaneOfTheProgram) {
    FolderSong s;
    s.pa->flags = s.pb->flags = kPartSelected;
    s.openOrClose(s.f);
    ASSERT_FALSE(laneShown(s.song.seq->currentProgram(), s.lane(s.b)));
    s.song.seq->resizeSelection(nullptr, 960, true);
    EXPECT_EQ(s.pa->length, 3840 + 960);
    EXPECT_EQ(s.pb->length, 3840 + 960);
    EXPECT_EQ(s.pb2->length, 3840);  // not selected
    EXPECT_EQ(s.pd->length, 3840);
    s.song.root->undo();
    EXPECT_EQ(s.pb->length, 3840);
    s.song.seq->resizeSelection(nullptr, 1920, false);
    EXPECT_EQ(s.pa->length, 1920);
    EXPECT_EQ(s.pb->length, 1920);
    // Their starts likewise.
    const int32_t a = s.pa->start, b = s.pb->start, d = s.pd->start;
    s.song.seq->resizePartStarts(nullptr, 480);
    EXPECT_EQ(s.pa->start, a + 480);
    EXPECT_EQ(s.pb->start, b + 480);
    EXPECT_EQ(s.pd->start, d);  // not selected
}

TEST(HiddenParts, ClipboardTakesTheShownSelectionInTrackListOrderAndMarkerEveryLane) {
    FolderSong s;
    s.pa->flags = s.pd->flags = s.pb->flags = kPartSelected;
    s.openOrClose(s.f);
    copyParts(s.song.seq);
    ASSERT_EQ(s.song.seq->clipboard.count, 2);
    // d lies two rows below a in the list (a, F, d): pasted on a, the copy of
    // d lands on d again.
    s.song.seq->deselectAllParts();
    ASSERT_TRUE(pasteParts(s.song.seq, s.lane(s.a), 7680, nullptr, false));
    EXPECT_EQ(s.lane(s.a)->parts.count, 2);
    EXPECT_EQ(s.lane(s.d)->parts.count, 2);
    EXPECT_EQ(s.lane(s.b)->parts.count, 2);
    // A marker over the selected parts of every lane of the program: a's
    // and d's pasted copies and b's part in the closed folder.
    s.pb->flags |= kPartSelected;
    ASSERT_TRUE(addMarkerAtSelection(s.song.seq));
    CMarkerPart* m = static_cast<CMarkerPart*>(s.song.seq->currentProgram()->markers.getAt(0));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->start, 0);
    EXPECT_EQ(m->start + m->length, 7680 + 1920 + 3840);
}

TEST(HiddenParts, GlueAndUnghostActInEveryLaneOfTheProgram) {
    // Glue: b's two selected parts in the closed folder become one.
    FolderSong s;
    s.pb->flags = s.pb2->flags = kPartSelected;
    s.openOrClose(s.f);
    s.song.seq->glue();
    ASSERT_EQ(s.lane(s.b)->parts.count, 1);
    CPart* glued = static_cast<CPart*>(s.lane(s.b)->parts.getAt(0));
    EXPECT_EQ(glued->start, 0);
    EXPECT_EQ(glued->length, 7680);
    EXPECT_EQ(s.fingerprint(s.b), "0+7680 f1 c-1 [0:60 4320:64 ] ");
    // Un-ghost: a selected ghost in the closed folder becomes a part of its own.
    FolderSong t;
    t.pb2->aliasSource = t.pb;
    t.pb2->flags = kPartSelected;
    t.openOrClose(t.f);
    t.song.seq->unghost();
    ASSERT_EQ(t.lane(t.b)->parts.count, 2);
    for (CPart* p : listItems<CPart>(t.lane(t.b)->parts)) EXPECT_EQ(p->aliasSource, nullptr);
}

TEST(HiddenParts, EditInPlaceFlipsTheLaneAreasOfEveryLaneOfTheProgram) {
    // F is closed: b, G and c are not shown. F and b are selected; c has a
    // selected shown lane; G and d have nothing selected.
    FolderSong s;
    s.openOrClose(s.f);
    s.f->flags |= kTrackSelected;
    s.b->flags |= kTrackSelected | kTrackRowsOpen;
    s.c->flags |= kTrackRowsOpen;
    CControllerLane* byLane = new CControllerLane;
    byLane->laneKind = kKindVelocity;
    byLane->flags = 1;
    s.c->controllerLanes.add(byLane);
    toggleLaneArea(s.song.seq, nullptr);
    struct Case {
        const char* name;
        CTrack* track;
        int32_t flags;
    };
    const Case cases[] = {
        {"F opens", s.f, kTrackSelected | kTrackRowsOpen},
        {"b in the closed folder closes", s.b, kTrackSelected},
        {"c closes, its lane's selection moves to it", s.c, kTrackSelected},
        {"G stays", s.g, kTrackRowsOpen},
        {"d stays", s.d, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.flags, c.track->flags & (kTrackSelected | kTrackRowsOpen)) << c.name;
    EXPECT_EQ(0, byLane->flags & 1);
    EXPECT_EQ(shownLanes(s.song.seq), s.lanes({s.a, s.f, s.b, s.g, s.c, s.d}));
}
