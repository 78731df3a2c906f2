// Tracks in closed folders are out of the user's reach: the selected tracks
// that the track operations walk are those of the sequencer's current lanes
// (the rows the track list shows), in the track list's order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/add_menu_actions.h"
#include "arrangement/object_bar_plan.h"
#include "arrangement/song_colours.h"
#include "arrangement/track_header_lanes.h"
#include "arrangement/track_routing.h"
#include "engine/cable.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "sequencer/edit/song_commands.h"
#include "sequencer/edit/track_duplicate.h"
#include "sequencer/files/clip_file.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/program_selector.h"

using namespace edtest;

namespace {

// In track-list order F, H, A, B, G, C, X: H lies in the closed folder F,
// X in the open folder G. The track list shows F, A, B, G, X, C. H, A, X
// and C are selected; each track has a colour of its own.
struct TrackSong {
    TrackSong() {
        f = named(kTrackFolder, "F");
        h = named(kTrackInstrument, "H");
        a = named(kTrackInstrument, "A");
        b = named(kTrackAudio, "B");
        g = named(kTrackFolder, "G");
        c = named(kTrackInstrument, "C");
        x = named(kTrackInstrument, "X");
        h->folder = f;
        x->folder = g;
        f->flags &= ~kTrackRowsOpen;
        g->flags |= kTrackRowsOpen;
        int32_t colour = 0x10;
        for (CTrack* t : {h, a, b, c, x}) t->colour = colour++;
        for (CTrack* t : {h, a, x, c}) t->flags |= kTrackSelected;
        song.seq->refreshCurrentLanes();  // as the track list's rebuild does
    }
    CTrack* named(int32_t type, const char* name) {
        CTrack* t = song.addTrack(type);
        t->setName(CStr(name));
        return t;
    }
    static std::string names(const std::vector<CTrack*>& tracks) {
        std::string s;
        for (CTrack* t : tracks) s += t->getName().text();
        return s;
    }
    Song song;
    CTrack *f, *h, *a, *b, *g, *c, *x;
};

}  // namespace

TEST(HiddenTracks, TheSelectedTracksAreTheShownOnesInTheTrackListsOrder) {
    TrackSong s;
    EXPECT_EQ(TrackSong::names({s.f, s.a, s.b, s.g, s.x, s.c}), [&] {
        std::vector<CTrack*> v;
        for (CLane* l : listItems<CLane>(s.song.seq->currentLanes())) v.push_back(l->track);
        return TrackSong::names(v);
    }());
    // Routing entries, the object bar's track fields and the add menu.
    EXPECT_EQ(TrackSong::names(selectedLaneTracks(s.song.seq)), "AXC");
    CTrackBarPlan plan;
    planTrackBar(s.song.seq, &plan);
    EXPECT_EQ(plan.selected(), 3);
    EXPECT_EQ(TrackSong::names(plan.tracks), "AXC");
    EXPECT_EQ(plan.last, s.c);
    // "Save as...", "trackzoomin", "Bounce to Drum sampler", a new track's place.
    EXPECT_EQ(s.song.seq->firstSelectedTrack(), s.a);
}

TEST(HiddenTracks, TrackCommandsLeaveASelectedTrackInAClosedFolderAlone) {
    struct Case {
        const char* name;
        std::function<void(TrackSong&)> run;
        std::function<std::string(TrackSong&, CTrack*)> look;  // what the command changes of a track
    } cases[] = {
        {"Minimize", [](TrackSong& s) { minimizeTracks(s.song.seq); },
         [](TrackSong&, CTrack* t) { return std::to_string(t->rowHeight); }},
        {"showparams", [](TrackSong& s) { toggleShowAllLanes(s.song.seq, nullptr); },
         [](TrackSong&, CTrack* t) { return std::to_string(t->laneStacking); }},
        {"Color", [](TrackSong& s) { applyColor(s.song.seq, 0x99, nullptr); },
         [](TrackSong&, CTrack* t) { return std::to_string(t->colour); }},
        {"MIDI connection",
         [](TrackSong& s) { toggleCablesInto(s.song.seq, selectedLaneTracks(s.song.seq), s.b->firstMidiInput()); },
         [](TrackSong& s, CTrack* t) {
             return std::to_string(s.b->findMidiCable(t->firstMidiOutput(), s.b->firstMidiInput()) != nullptr);
         }},
    };
    for (const Case& c : cases) {
        TrackSong s;
        auto shown = [&] { return c.look(s, s.a) + c.look(s, s.x) + c.look(s, s.c); };
        const std::string hiddenBefore = c.look(s, s.h), shownBefore = shown();
        c.run(s);
        EXPECT_EQ(c.look(s, s.h), hiddenBefore) << c.name;
        EXPECT_NE(shown(), shownBefore) << c.name;
        EXPECT_EQ(c.look(s, s.a), c.look(s, s.x)) << c.name;
    }
    // A synthesizer for the selected tracks: only the shown ones play it.
    TrackSong t;
    CComp* synth = addInstrumentFromMenu(t.song.seq, CStr("Synthesizer"), 0, true);
    ASSERT_NE(synth, nullptr);
    std::string players;
    for (CMidiCable* cable : listItems<CMidiCable>(synth->midiCables))
        for (CTrack* track : {t.h, t.a, t.c, t.x})
            if (cable->sourcePin == track->firstMidiOutput()) players += track->getName().text();
    EXPECT_EQ(players, "AXC");
    // "Duplicate": one copy of each shown selected track, right after it.
    TrackSong s;
    duplicateTracks(s.song.seq);
    std::vector<CTrack*> all;
    for (CTrack* t : listItems<CTrack>(s.song.seq->tracks)) all.push_back(t);
    ASSERT_EQ(all.size(), 10u);
    // F H A A' B G C C' X X': each copy right after its source, also where
    // the rows' order (X before C) is not the track list's.
    EXPECT_EQ(all[1], s.h);
    EXPECT_EQ(all[2], s.a);
    EXPECT_EQ(all[4], s.b);
    EXPECT_EQ(all[6], s.c);
    EXPECT_EQ(all[8], s.x);
    for (size_t i : {3u, 7u, 9u}) {
        EXPECT_EQ(all[i]->trackType, kTrackInstrument) << i;
        EXPECT_TRUE(all[i]->flags & kTrackSelected) << i;
    }
    EXPECT_EQ(all[9]->folder, s.g);
    EXPECT_FALSE(s.h->flags & kTrackSelected);
}

TEST(HiddenTracks, TheColourMenuListsTheShownTracksColoursInTheirOrder) {
    TrackSong s;
    int32_t got[kMaxSongColours] = {};
    ASSERT_EQ(collectSongColours(s.song.seq, got), 4);
    // A, B, X, C: the rows' order; H's colour is not offered.
    EXPECT_EQ(std::vector<int32_t>(got, got + 4), (std::vector<int32_t>{0x11, 0x12, 0x14, 0x13}));
    // With no part selected the selection's colour is the first shown
    // selected track's.
    EXPECT_EQ(selectionColor(s.song.seq), 0x11);
}

TEST(HiddenTracks, ThePartSaveAsTakesTheLastShownLaneWithASelectedPart) {
    TrackSong s;
    CMidiPart* onX = s.song.part<CMidiPart>(s.x, 0, 960);
    CMidiPart* onC = s.song.part<CMidiPart>(s.c, 0, 960);
    CMidiPart* onH = s.song.part<CMidiPart>(s.h, 0, 960);
    onX->flags = onC->flags = kPartSelected;
    CTrack* track = nullptr;
    // C's row is the last of the two shown.
    EXPECT_EQ(clipExportPart(s.song.seq, &track), onC);
    EXPECT_EQ(track, s.c);
    // Only the hidden part selected: nothing is written.
    onX->flags = onC->flags = 0;
    onH->flags = kPartSelected;
    EXPECT_EQ(clipExportPart(s.song.seq, &track), nullptr);
}

TEST(HiddenTracks, TheCurrentLanesFollowStepsAndProgramsWithoutAView) {
    TrackSong s;
    CSequencer* seq = s.song.seq;
    auto current = [&] {
        std::vector<CTrack*> v;
        for (CLane* l : shownLanes(seq)) v.push_back(l->track);
        return TrackSong::names(v);
    };
    // A track added by a step, and its undo: no lane stays behind.
    CUndoAction* step = s.song.root->beginUndoStep(CStr("Add Track"), seq, 0x30);
    seq->addTrack(kTrackAudio, seq->currentProgram(), step, 2)->track->setName(CStr("N"));
    s.song.root->commitUndoStep(step, false);
    EXPECT_EQ(current(), "FNABGXC");
    s.song.root->undo();
    EXPECT_EQ(current(), "FABGXC");
    // Another program: its own lanes, at once ("nextprog", the program box).
    addProgram(seq);
    ASSERT_EQ(seq->currentProgramIndex, 1);
    EXPECT_EQ(shownLanes(seq), shownLanes(seq->currentProgram()));
    EXPECT_EQ(static_cast<CLane*>(seq->currentLanes().getAt(1))->program, seq->programAtIndex(1));
    seq->setProgram(0);
    EXPECT_EQ(static_cast<CLane*>(seq->currentLanes().getAt(1))->program, seq->programAtIndex(0));
    EXPECT_EQ(current(), "FABGXC");
}
