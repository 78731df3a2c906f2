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

std::vector<std::string> atNames(CSequencer* seq) {
    std::vector<std::string> n;
    for (CLane* l : listItems<CLane>(seq->currentLanes())) n.push_back(l->track->getName().text());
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
    CTrack* f = song.addTrack(kTrackFolder);
    for (const char* n : {"A", "B", "C", "D"}) song.addTrack(kTrackInstrument)->setName(n);
    f->setName("F");
    CTrack* b = song.seq->trackAt(2);
    CTrack* c = song.seq->trackAt(3);
    b->flags |= kTrackSelected;
    c->flags |= kTrackSelected;
    c->folder = f;
    CAddTrackChoices ch;
    ch.kind = kAddAudio;
    ch.count = 2;
    ch.position = kPlaceBelowSelected;
    addTracksFromChoices(song.seq, ch);
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"F", "A", "B", "C", "audio", "audio-1", "D"}));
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
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"instrument", "instrument-1", "F", "A", "B", "C", "D"}));
    song.seq->trackAt(0)->setName("instrument-2");
    addTracksFromChoices(song.seq, ch);
    EXPECT_EQ(atNames(song.seq), std::vector<std::string>({"instrument", "instrument-3", "instrument-2", "instrument-1",
                                                           "F", "A", "B", "C", "D"}));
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
