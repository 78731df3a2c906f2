// Routing the selected tracks into an input: each toggles on its own, in
// one step, and tracks without the needed output are passed over.
#include <gtest/gtest.h>

#include "../editing/editor_song.h"
#include "arrangement/track_routing.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/midi_buffer.h"
#include "instruments/synth.h"

using namespace edtest;

TEST(TrackRouting, EachSelectedTrackTogglesItsCableInOneStep) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    CTrack* drums = song.addTrack(kTrackDrum);
    CSynth* synth = new CSynth(song.root);
    synth->createPins();
    song.root->children.add(synth);
    CMidiBuffer* in = synth->firstMidiInput();
    ASSERT_NE(nullptr, in);
    // Only the first is connected already.
    synth->midiCables.add(synth->newMidiCable(synth, a->firstMidiOutput(), in));
    a->flags |= kTrackSelected;
    b->flags |= kTrackSelected;
    drums->flags |= kTrackSelected;  // no MIDI output: passed over
    const std::vector<CTrack*> sel = selectedLaneTracks(song.seq);
    ASSERT_EQ((std::vector<CTrack*>{a, b, drums}), sel);
    ASSERT_TRUE(toggleCablesInto(song.seq, sel, in));
    EXPECT_STREQ("MIDI connection", song.root->undoName().text());
    EXPECT_EQ(nullptr, synth->findMidiCable(a->firstMidiOutput(), in));
    EXPECT_NE(nullptr, synth->findMidiCable(b->firstMidiOutput(), in));
    EXPECT_EQ(1, synth->midiCables.count);
    for (CMidiCable* c : listItems<CMidiCable>(synth->midiCables)) EXPECT_TRUE(c->sourcePin && c->targetPin);
    song.root->undo();
    EXPECT_NE(nullptr, synth->findMidiCable(a->firstMidiOutput(), in));
    EXPECT_EQ(nullptr, synth->findMidiCable(b->firstMidiOutput(), in));
    // Into another track's MIDI input; the track itself is passed over.
    ASSERT_TRUE(toggleCablesInto(song.seq, {a, drums}, drums->firstMidiInput()));
    EXPECT_NE(nullptr, drums->findMidiCable(a->firstMidiOutput(), drums->firstMidiInput()));
    // An audio output into an audio input: the drum track's channel.
    CTrack* audio = song.addTrack(kTrackAudio);
    ASSERT_TRUE(toggleCablesInto(song.seq, {a, drums}, audio->firstAudioInput()));
    EXPECT_STREQ("Audio Cable", song.root->undoName().text());
    EXPECT_NE(nullptr, audio->findAudioCable(drums->firstOutputChannel(), audio->firstAudioInput()));
    EXPECT_FALSE(toggleCablesInto(song.seq, {a, b}, nullptr));
    EXPECT_FALSE(toggleCablesInto(song.seq, {drums}, in));  // nothing to route: no step
}
