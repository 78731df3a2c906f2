// Track duplication: where the copies land, what they take from their
// sources, the one undo step, and the sequencer's tempo entries.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "instruments/synth.h"
#include "sequencer/edit/track_duplicate.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/song_parts.h"
#include "../files/preset_fixture.h"

using namespace presettest;

namespace {

// Hands the tracks back as plain pointers in list order, so that a test can compare the whole
// order at once, as the first test does after its undo.
std::vector<CTrack*> trackList(CSequencer* seq) {
    std::vector<CTrack*> v;
    for (int i = 0; i < seq->trackCount(); ++i) v.push_back(seq->trackAt(i));
    return v;
}

// Cables are held by the component they lead into: one MIDI cable per given track goes into the
// synthesizer's list, and the audio cable goes into Audio Out's. createPorts comes first because
// the cables below take the synthesizer's MIDI input and output channel. The synthesizer ends up
// in the project's children, so a caller that counts components must do so after this call.
CSynth* synthFedBy(OutSong& song, std::initializer_list<CTrack*> tracks) {
    CSynth* s = new CSynth(song.root);
    s->createPorts();
    song.root->children.add(s);
    for (CTrack* t : tracks) s->midiCables.add(s->newMidiCable(s, t->firstMidiOutput(), s->firstMidiInput()));
    song.out->audioCables.add(song.out->newAudioCable(s->firstOutputChannel(), song.out->firstAudioInput()));
    return s;
}

}  // namespace

// Tracks a and b of a, b, c are selected. The order expected is a, a2, b, b2, c, which tells a
// copy placed behind its own source from copies gathered at the end or behind the last selected
// track.
TEST(TrackDuplicate, EachCopyLandsAfterItsSourceSelectedWithALaneInEveryProgram) {
    OutSong song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackAudio);
    CTrack* c = song.addTrack(kTrackInstrument);
    // The second program is made when the three tracks exist, and the check below shows that it
    // has a lane for each of them. The duplication then has two programs to extend, not just the
    // current one.
    song.seq->programs.add(song.seq->newProgram());
    ASSERT_EQ(song.seq->programs.count, 2);
    for (CProgram* p : listItems<CProgram>(song.seq->programs)) ASSERT_EQ(p->lanes.count, 3);
    // Selection alone decides what is duplicated, so it is emptied first and then set on the two
    // sources by hand.
    song.seq->clearTrackSelection();
    a->flags |= kTrackSelected;
    b->flags |= kTrackSelected;
    // Each source gets a value of its own, so a copy that shows it must have taken it from its
    // source.
    a->colour = 0x123456;
    b->rowHeight = 77;
    duplicateTracks(song.seq);
    const std::vector<CTrack*> tracks = trackList(song.seq);
    ASSERT_EQ(tracks.size(), 5u);
    EXPECT_EQ(tracks[0], a);
    EXPECT_EQ(tracks[2], b);
    EXPECT_EQ(tracks[4], c);
    CTrack* a2 = tracks[1];
    CTrack* b2 = tracks[3];
    EXPECT_EQ(a2->trackType, kTrackInstrument);
    EXPECT_EQ(b2->trackType, kTrackAudio);
    EXPECT_EQ(a2->colour, 0x123456);
    EXPECT_EQ(b2->rowHeight, 77);
    EXPECT_EQ(a->flags & kTrackSelected, 0);
    EXPECT_EQ(b->flags & kTrackSelected, 0);
    // The comparison is with the mask itself: a copy with just one of the two bits would pass a
    // test for non-zero but fails here.
    EXPECT_EQ(a2->flags & 0x401, 0x401);
    EXPECT_EQ(b2->flags & 0x401, 0x401);
    for (CProgram* p : listItems<CProgram>(song.seq->programs)) {
        ASSERT_EQ(p->lanes.count, 5);
        // Lanes run parallel to the track list: lane i of each program belongs to track i. A lane
        // appended at the end, instead of inserted beside its source's, would break this for a2,
        // b2 and c.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<CLane*>(p->lanes.getAt(i))->track, tracks[size_t(i)]);
        EXPECT_EQ(p->laneOf(a2)->parts.count, 0);
    }
    // One step: undo takes both copies away and selects the sources again.
    song.root->undo();
    EXPECT_EQ(trackList(song.seq), (std::vector<CTrack*>{a, b, c}));
    EXPECT_EQ(a->flags & kTrackSelected, kTrackSelected);
    EXPECT_EQ(b->flags & kTrackSelected, kTrackSelected);
}

// The three kinds are duplicated in one go with an Audio In and a MIDI In present, and each copy
// is then checked for its entries in the sequencer's pin lists and for its cables.
TEST(TrackDuplicate, EachCopysPinsAndCablesAreThoseOfItsKind) {
    OutSong song;
    // Both input devices join the project, ports made, before the duplication, because the copies'
    // cables are expected to start at their pins.
    CAudioIn* in = new CAudioIn(song.root);
    in->createPorts();
    song.root->children.add(in);
    CMidiIn* midiIn = new CMidiIn(song.root);
    midiIn->createPorts();
    song.root->children.add(midiIn);
    CTrack* inst = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CTrack* drum = song.addTrack(kTrackDrum);
    song.seq->clearTrackSelection();
    for (CTrack* t : {inst, audio, drum}) t->flags |= kTrackSelected;
    // Sizes before the step; the undo at the end must bring the lists back to exactly these.
    const int midiInputs = song.seq->midiInputs.count, channels = song.seq->outputChannels.count;
    duplicateTracks(song.seq);
    ASSERT_EQ(song.seq->trackCount(), 6);
    // Each copy moves the tracks behind it down by one, so the sources go from 0, 1, 2 to 0, 2, 4
    // and the copies stand at 1, 3 and 5.
    CTrack* inst2 = song.seq->trackAt(1);
    CTrack* audio2 = song.seq->trackAt(3);
    CTrack* drum2 = song.seq->trackAt(5);
    CSequencer* seq = song.seq;
    // Looks in the receiving component's cables, since that is where an audio cable is held, and
    // matches the exact channel it comes from.
    auto fedBy = [](CComp* c, CChannel* ch) {
        for (CAudioCable* a : listItems<CAudioCable>(c->audioCables))
            if (a->sourceChannel == ch) return true;
        return false;
    };
    // Both ends must match: a cable from MIDI In that ended on another pin would not count.
    auto fromMidiIn = [midiIn](CTrack* t) {
        for (CMidiCable* m : listItems<CMidiCable>(t->midiCables))
            if (m->sourcePin == midiIn->firstMidiOutput() && m->targetPin == t->firstMidiInput()) return true;
        return false;
    };
    // An instrument copy: its MIDI input and output in the sequencer's
    // lists, played from the MIDI In.
    ASSERT_NE(inst2->firstMidiOutput(), nullptr);
    // indexOf gives the place in the list and -1 for a pin that is not there, so zero or more
    // means that it is listed.
    EXPECT_GE(seq->midiInputs.indexOf(inst2->firstMidiInput()), 0);
    EXPECT_GE(seq->midiOutputs.indexOf(inst2->firstMidiOutput()), 0);
    EXPECT_TRUE(fromMidiIn(inst2));
    // An audio copy: its channel to Audio Out and its input from Audio In
    // in the lists; a MIDI input and output of its own that enter neither.
    ASSERT_NE(audio2->firstMidiInput(), nullptr);
    ASSERT_NE(audio2->firstMidiOutput(), nullptr);
    EXPECT_EQ(seq->midiInputs.indexOf(audio2->firstMidiInput()), -1);
    EXPECT_EQ(seq->midiOutputs.indexOf(audio2->firstMidiOutput()), -1);
    EXPECT_FALSE(fromMidiIn(audio2));
    EXPECT_GE(seq->audioInputs.indexOf(audio2->firstAudioInput()), 0);
    EXPECT_GE(seq->outputChannels.indexOf(audio2->firstOutputChannel()), 0);
    EXPECT_TRUE(fedBy(song.out, audio2->firstOutputChannel()));
    // Just the one cable into the track. The cable for its output is held by Audio Out and was
    // found there by fedBy.
    ASSERT_EQ(audio2->audioCables.count, 1);
    EXPECT_EQ(static_cast<CAudioCable*>(audio2->audioCables.getAt(0))->sourceChannel, in->firstOutputChannel());
    // A drum copy: its channel to Audio Out, its MIDI input from MIDI In.
    EXPECT_GE(seq->midiInputs.indexOf(drum2->firstMidiInput()), 0);
    EXPECT_TRUE(fromMidiIn(drum2));
    EXPECT_GE(seq->outputChannels.indexOf(drum2->firstOutputChannel()), 0);
    EXPECT_TRUE(fedBy(song.out, drum2->firstOutputChannel()));
    // Undone, the copies leave every list; the pins were the tracks'.
    song.root->undo();
    EXPECT_EQ(seq->trackCount(), 3);
    EXPECT_EQ(seq->midiInputs.count, midiInputs);
    EXPECT_EQ(seq->outputChannels.count, channels);
}

// Of the three tracks that feed the synthesizer only t3 is selected, together with a track that
// feeds nothing. One new synthesizer is expected, cabled to t3's copy alone, while the original
// keeps its place.
TEST(TrackDuplicate, ASynthesizerFedByThreeTracksIsCopiedOnceForTheThird) {
    OutSong song;
    CTrack* t1 = song.addTrack(kTrackInstrument);
    CTrack* t2 = song.addTrack(kTrackInstrument);
    CTrack* t3 = song.addTrack(kTrackInstrument);
    CSynth* synth = synthFedBy(song, {t1, t2, t3});
    CTrack* silent = song.addTrack(kTrackInstrument);
    song.seq->clearTrackSelection();
    t3->flags |= kTrackSelected;
    silent->flags |= kTrackSelected;
    // New entries are appended, so the old count is also the index of the first new one: the
    // copied synthesizer is read at comps and its audio cable at outs.
    const int comps = song.root->children.count;
    const int outs = song.out->audioCables.count;
    duplicateTracks(song.seq);
    ASSERT_EQ(song.root->children.count, comps + 1);  // the silent track's copy feeds none
    CComp* copy = static_cast<CComp*>(song.root->children.getAt(comps));
    EXPECT_EQ(copy->type, compSynth);
    EXPECT_NE(copy, synth);
    // t3 stands at index 2, so its copy is at 3, and silent moves on to 4.
    CTrack* t3copy = song.seq->trackAt(3);
    // The original has three MIDI cables. The copy has one, so the cables of t1 and t2 were not
    // repeated for it.
    ASSERT_EQ(copy->midiCables.count, 1);
    EXPECT_EQ(static_cast<CMidiCable*>(copy->midiCables.getAt(0))->sourcePin, t3copy->firstMidiOutput());
    ASSERT_EQ(song.out->audioCables.count, outs + 1);
    CAudioCable* a = static_cast<CAudioCable*>(song.out->audioCables.getAt(outs));
    // The cable names its source twice, as component and as channel, and both must point to the
    // copy; one left on the original would play the wrong synthesizer.
    EXPECT_EQ(a->source, copy);
    EXPECT_EQ(a->sourceChannel, copy->firstOutputChannel());
    EXPECT_EQ(a->targetPin, song.out->firstAudioInput());
}

// The zone is trimmed to frames 100 to 500 and keyed at 48, so that a copy with the full range and
// key 60 can't be mistaken for one that took the source's settings.
TEST(TrackDuplicate, APadOf1000FramesLoopsFrom0To999OnItsOwnCopy) {
    OutSong song;
    CTrack* drum = song.addTrack(kTrackDrum);
    CSampleZone* z = zoneOf(1000, 77);
    z->startFrame = 100;
    z->endFrame = 500;
    z->rootKey = 48;
    song.seq->samplePool.add(z);
    CDrumPad* pad = padOn(drum, z);
    pad->channel->volume = 0.25f;
    song.seq->clearTrackSelection();
    drum->flags |= kTrackSelected;
    duplicateTracks(song.seq);
    CTrack* copy = song.seq->trackAt(1);
    ASSERT_EQ(copy->drumLayer->sounds.count, 1);
    CDrumPad* p = static_cast<CDrumPad*>(copy->drumLayer->soundAt(0));
    CSampleZone* cz = p->firstZone();
    ASSERT_NE(cz, nullptr);
    EXPECT_NE(cz, z);
    EXPECT_EQ(cz->startFrame, 0);
    // The end frame is inclusive: 1000 frames run from 0 to 999.
    EXPECT_EQ(cz->endFrame, 999);
    EXPECT_EQ(cz->frameCount, 1000);
    // 1000 frames of two bytes each make 2000 bytes. The contents match although the copy is an
    // object of its own.
    EXPECT_EQ(std::memcmp(cz->data, z->data, 2000), 0);
    // Only the sample is carried over: the zone keys as a new one does.
    EXPECT_EQ(p->rootKey(0), 60);
    EXPECT_EQ(p->channel->volume, 0.25f);
    EXPECT_GE(song.seq->samplePool.indexOf(cz), 0);
    // The copy's sample comes and goes with the step.
    song.root->undo();
    EXPECT_EQ(song.seq->samplePool.indexOf(cz), -1);
    EXPECT_EQ(song.seq->samplePool.count, 1);
    // The redo brings back the same zone object, so the pointer taken before the undo can still be
    // looked up in the pool.
    song.root->redo();
    EXPECT_GE(song.seq->samplePool.indexOf(cz), 0);
}

// Three tracks are selected with the folder in the middle. The copy of a goes to index 1, the
// folder ends the work without a copy, and b behind it gets none either: four tracks in the order
// a, copy, f, b.
TEST(TrackDuplicate, AFolderStopsTheDuplicationThere) {
    OutSong song;
    CTrack* a = song.addTrack(kTrackAudio);
    CTrack* f = song.addTrack(kTrackFolder);
    CTrack* b = song.addTrack(kTrackAudio);
    song.seq->clearTrackSelection();
    for (CTrack* t : {a, f, b}) t->flags |= kTrackSelected;
    duplicateTracks(song.seq);
    const std::vector<CTrack*> tracks = trackList(song.seq);
    ASSERT_EQ(tracks.size(), 4u);
    EXPECT_EQ(tracks[0], a);
    EXPECT_EQ(tracks[2], f);
    EXPECT_EQ(tracks[3], b);
    // The folder loses its selection although nothing was made from it.
    EXPECT_EQ(f->flags & kTrackSelected, 0);
}

// Tempo changes stand at ticks 0, 960 and 1920, and the position is 1000, between the second and
// the third.
TEST(SequencerTempoEntries, SendEventsFromGivesTheChangesAtOrAfterThePosition) {
    OutSong song;
    CProgram* p = song.program();
    const float bpm[3] = {100.0f, 110.0f, 140.0f};
    for (int i = 0; i < 3; ++i) {
        CTempoPart* t = new CTempoPart;
        t->start = 960 * i;
        t->bpm = bpm[i];
        p->tempos.add(t);
    }
    // The parts were put into the list directly, so the program is told of the change before the
    // sequencer looks up tempos.
    p->tempoListChanged();
    song.seq->setPosition(1000.0);
    CMidiBuffer buffer;
    song.seq->sendEventsFrom(&buffer);
    // The changes at 0 and 960 lie before 1000 and are left out. The one at 1920 is sent with its
    // distance from the position as time: 1920 - 1000 = 920.
    ASSERT_EQ(buffer.count, 1);
    EXPECT_DOUBLE_EQ(buffer.entries[0].time, 920.0);
    EXPECT_FLOAT_EQ(buffer.entries[0].value, 140.0f);
    // A tempo entry carries its tempo in value and has 0 as its message.
    EXPECT_EQ(buffer.entries[0].message, 0u);
    // The search is strictly after the tick given: from 960 it skips the change at 960 itself and
    // finds the one at 1920, and from 1920 there is nothing left.
    EXPECT_EQ(song.seq->nextTempoAfter(960), p->tempos.getAt(2));
    EXPECT_EQ(song.seq->nextTempoAfter(1920), nullptr);
}
