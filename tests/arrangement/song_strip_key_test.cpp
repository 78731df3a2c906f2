// What the song window's compact strip shows for a track: an audio or drum
// track's channel, or what an instrument track's MIDI feeds, a later find
// replacing an earlier one (tracks, then components, then buses).
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/song_strip_key.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/midi_buffer.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"

using namespace edtest;

namespace {

// A component of the given channels that the track's MIDI output feeds.
CComp* stripKeyFedComp(Song& song, CTrack* t, const char* name, int channels, CList* list = nullptr) {
    CComp* c = new CComp(song.root);
    c->name = name;
    for (int i = 0; i < channels; ++i) c->addOutputChannel();
    CMidiBuffer* in = c->addMidiInput();
    (list ? list : &song.root->children)->add(c);
    c->midiCables.add(c->newMidiCable(c, t->firstMidiOutput(), in));
    return c;
}

}  // namespace

TEST(CompactStripTarget, AudioAndDrumTracksShowTheirOwnChannel) {
    Song song;
    for (int32_t type : {kTrackAudio, kTrackDrum}) {
        CTrack* t = song.addTrack(type);
        const CCompactStripTarget s = compactStripTarget(song.seq, t);
        EXPECT_EQ(s.comp, t) << type;
        EXPECT_EQ(s.channel, t->firstOutputChannel()) << type;
    }
}

TEST(CompactStripTarget, AnInstrumentTracksLastFindWins) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    // Nothing fed, or only a component without channels (a MIDI Out):
    // the sequencer and no channel.
    CCompactStripTarget s = compactStripTarget(song.seq, keys);
    EXPECT_EQ(s.comp, song.seq);
    EXPECT_EQ(s.channel, nullptr);
    stripKeyFedComp(song, keys, "MIDI Out", 0);
    s = compactStripTarget(song.seq, keys);
    EXPECT_EQ(s.channel, nullptr);

    // A drum track fed by it: its channel.
    CTrack* drums = song.addTrack(kTrackDrum);
    drums->midiCables.add(drums->newMidiCable(drums, keys->firstMidiOutput(), drums->firstMidiInput()));
    s = compactStripTarget(song.seq, keys);
    EXPECT_EQ(s.channel, drums->firstOutputChannel());

    // A plug-in of four outputs comes later: the channel at the track's
    // output index; one out of range shows the first and is stored as 0.
    CComp* plugin = stripKeyFedComp(song, keys, "Plug", 4);
    keys->setOutputChannel(2);
    s = compactStripTarget(song.seq, keys);
    EXPECT_EQ(s.comp, plugin);
    EXPECT_EQ(s.channel, plugin->outputChannels.getAt(2));
    keys->setOutputChannel(7);
    s = compactStripTarget(song.seq, keys);
    EXPECT_EQ(s.channel, plugin->outputChannels.getAt(0));
    EXPECT_EQ(keys->outputChannel(), 0);

    // A bus comes last of all.
    CComp* bus = stripKeyFedComp(song, keys, "Bus", 1, &song.root->buses);
    s = compactStripTarget(song.seq, keys);
    EXPECT_EQ(s.comp, bus);
    EXPECT_EQ(s.channel, bus->firstOutputChannel());
    song.root->buses.remove(bus);
    delete bus;
}

TEST(SongStripTrack, TheFirstTrackSelectedOrWithASelectedShownLaneIsShown) {
    Song song;
    CTrack* a = song.addTrack(kTrackAudio);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* c = song.addTrack(kTrackDrum);
    EXPECT_EQ(songStripTrack(song.seq), nullptr);
    b->flags |= kTrackSelected;
    c->flags |= kTrackSelected;
    EXPECT_EQ(songStripTrack(song.seq), b);
    EXPECT_EQ(songStripKey(song.seq, 0).track, b);
    // A selected lane counts only while it is shown.
    CControllerLane* lane = new CControllerLane;
    lane->laneKind = kKindControlChange;
    lane->flags |= 1;
    lane->shown = 0;
    a->controllerLanes.add(lane);
    EXPECT_EQ(songStripTrack(song.seq), b);
    lane->shown = 1;
    EXPECT_EQ(songStripTrack(song.seq), a);
}
