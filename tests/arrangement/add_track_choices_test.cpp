// The add-track dialog's remembered choices, placement and the tracks it adds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../editing/editor_song.h"
#include "arrangement/add_track_choices.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/project_options.h"
#include "sequencer/files/song_blocks.h"

using namespace edtest;

namespace {

// The tracks of every lane of the program, in track-list order.
std::vector<std::string> atNames(CSequencer* seq) {
    std::vector<std::string> n;
    for (CLane* l : listItems<CLane>(seq->currentProgram()->lanes)) n.push_back(l->track->getName().text());
    return n;
}


}  // namespace

TEST(AddTrackChoices, DefaultsStoredValuesAndValuesOutOfRange) {
    Song song;
    CAddTrackChoices c = readAddTrackChoices(song.root);
    EXPECT_EQ(c.kind, kAddDrum);
    EXPECT_EQ(c.position, kPlaceBelowSelected);
    EXPECT_EQ(c.count, 1);
    c.kind = kAddAudio;
    c.position = kPlaceBottom;
    c.count = 3;
    storeAddTrackChoices(song.root, c);
    const CAddTrackChoices back = readAddTrackChoices(song.root);
    EXPECT_EQ(back.kind, kAddAudio);
    EXPECT_EQ(back.position, kPlaceBottom);
    EXPECT_EQ(back.count, 1);
    EXPECT_EQ(findNamedValue(&song.root->options, CStr("add-track-type"))->kind, 2);
    // Values out of range are kept: an instrument track, every one at the
    // top (index 0, step 0), so the second lands before the first.
    findNamedValue(&song.root->options, CStr("add-track-type"))->value = -1;
    findNamedValue(&song.root->options, CStr("add-track-pos"))->value = 7;
    CAddTrackChoices odd = readAddTrackChoices(song.root);
    EXPECT_EQ(odd.kind, -1);
    EXPECT_EQ(odd.position, 7);
    EXPECT_EQ(addTrackType(-1), kTrackInstrument);
    EXPECT_EQ(addTrackType(99), kTrackInstrument);
    const CAddTrackPlace top = addTrackPlace(song.seq, 7);
    EXPECT_EQ(top.index, 0);
    EXPECT_EQ(top.step, 0);
    song.addTrack(kTrackAudio)->setName("A");
    odd.count = 2;
    addTracksFromChoices(song.seq, odd);
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"instrument-1", "instrument", "A"}));
    EXPECT_EQ(addTrackType(kAddDrum), kTrackDrum);
    EXPECT_EQ(addTrackType(kAddInstrument), kTrackInstrument);
    EXPECT_EQ(addTrackType(kAddAudio), kTrackAudio);
    EXPECT_EQ(addTrackType(kAddMidi), kTrackInstrument);
}

TEST(AddTrackChoices, PlacesBelowTheLastSelectedTrackIntoItsFolder) {
    Song song;
    for (const char* n : {"A", "B"}) song.addTrack(kTrackInstrument)->setName(n);
    CTrack* f = song.addTrack(kTrackFolder);
    for (const char* n : {"C", "D"}) song.addTrack(kTrackInstrument)->setName(n);
    f->setName("F");
    CTrack* b = song.seq->trackAt(1);
    CTrack* c = song.seq->trackAt(3);
    b->flags |= kTrackSelected;
    c->flags |= kTrackSelected;
    c->folder = f;
    f->flags |= kTrackRowsOpen;
    song.seq->refreshCurrentLanes();  // as the track list's rebuild does
    CAddTrackChoices ch;
    ch.kind = kAddAudio;
    ch.count = 2;
    ch.position = kPlaceBelowSelected;
    addTracksFromChoices(song.seq, ch);
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"A", "B", "F", "C", "audio", "audio-1", "D"}));
    CTrack* first = song.seq->trackAt(4);
    EXPECT_EQ(first->folder, f);
    EXPECT_EQ(song.seq->trackAt(5)->folder, f);
    // Only the first new track is selected and asks to be shown.
    int selected = 0;
    for (CTrack* t : listItems<CTrack>(song.seq->tracks)) selected += (t->flags & kTrackSelected) ? 1 : 0;
    EXPECT_EQ(selected, 1);
    EXPECT_TRUE(first->flags & kTrackSelected);
    EXPECT_TRUE(first->flags & 0x400);
    EXPECT_EQ(std::string(song.root->undoName().text()), "Add Track");
    undoStep(song.root);
    EXPECT_EQ(song.seq->trackCount(), 5);
    // Nothing selected: "Below selected" appends like "Bottom"; "Topmost" from 0.
    for (CTrack* t : listItems<CTrack>(song.seq->tracks)) t->flags &= ~kTrackSelected;
    EXPECT_EQ(addTrackPlace(song.seq, kPlaceBelowSelected).index, -1);
    ch.kind = kAddInstrument;
    ch.position = kPlaceTop;
    addTracksFromChoices(song.seq, ch);
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"instrument", "instrument-1", "A", "B", "F", "C", "D"}));
    song.seq->trackAt(0)->setName("instrument-2");
    addTracksFromChoices(song.seq, ch);
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"instrument", "instrument-3", "instrument-2", "instrument-1",
                                                           "A", "B", "F", "C", "D"}));
}

TEST(AddTrackChoices, BelowSelectedTakesTheShownSelectionAndGoesRightAfterItsRow) {
    // X lies in the folder F, which is closed.
    struct Case {
        const char* name;
        std::vector<const char*> tracks, selected;
        std::vector<std::string> order;  // after adding one audio track
    } cases[] = {
        // X is out of sight: A is the last selected track shown, and the new
        // track goes right after it, outside the closed folder.
        {"a selected track in a closed folder is passed over", {"A", "F", "X", "B"}, {"A", "X"},
         {"A", "audio", "F", "X", "B"}},
        // The rows shown are F, A, B: B's row is the third, but B is the
        // fourth track; the new track comes right after B, not above it.
        {"right after the selected track's own place", {"F", "X", "A", "B"}, {"B"}, {"F", "X", "A", "B", "audio"}},
    };
    for (const Case& c : cases) {
        Song song;
        for (const char* n : c.tracks)
            song.addTrack(std::string(n) == "F" ? kTrackFolder : kTrackInstrument)->setName(n);
        auto named = [&](const char* n) {
            for (CTrack* t : listItems<CTrack>(song.seq->tracks))
                if (t->getName() == n) return t;
            return static_cast<CTrack*>(nullptr);
        };
        named("X")->folder = named("F");
        named("F")->flags &= ~kTrackRowsOpen;
        for (const char* n : c.selected) named(n)->flags |= kTrackSelected;
        song.seq->refreshCurrentLanes();  // as the track list's rebuild does
        CAddTrackChoices ch;
        ch.kind = kAddAudio;
        ch.position = kPlaceBelowSelected;
        addTracksFromChoices(song.seq, ch);
        EXPECT_EQ(atNames(song.seq), c.order) << c.name;
        ASSERT_NE(named("audio"), nullptr) << c.name;
        EXPECT_EQ(named("audio")->folder, nullptr) << c.name;
    }
}

TEST(AddTrackChoices, MidiKindCablesIntoMidiOutWhenThereIsOne) {
    Song song;
    CAddTrackChoices ch;
    ch.kind = kAddMidi;
    ch.position = kPlaceBottom;
    addTracksFromChoices(song.seq, ch);
    ASSERT_EQ(song.seq->trackCount(), 1);
    EXPECT_EQ(song.seq->trackAt(0)->trackType, kTrackInstrument);
    CMidiOut* out = new CMidiOut(song.root);
    out->createPorts();
    song.root->children.add(out);
    ch.count = 2;
    addTracksFromChoices(song.seq, ch);
    EXPECT_EQ(out->midiCables.count, 2);
    undoStep(song.root);
    EXPECT_EQ(out->midiCables.count, 0);
    EXPECT_EQ(song.seq->trackCount(), 1);
    song.root->children.remove(out);
    delete out;
}
