// The sequencer component, its programs, lanes and tracks: transport and
// locators, part lengths and resizing, the tempo map, the program selector,
// new tracks and the track row's note view.
#include <gtest/gtest.h>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/sequencer_link.h"
#include "processors/multieffect/multi_effect.h"
#include "sequencer/model/add_track.h"
#include "sequencer/model/program_selector.h"
#include "sequencer/playback/record_thread.h"
#include "../playback/song_fixture.h"

using namespace seqtest;

TEST(Sequencer, LocatorsAndPosition) {
    Song song;
    // Cleared first, so that the transport bit checked below can only come from setLocators().
    song.seq->changeFlags = 0;
    // Given in the wrong order on purpose: the smaller value has to come back as the left locator.
    song.seq->setLocators(5000, 1000);
    int a = 0, b = 0;
    song.seq->getLocators(&a, &b);
    EXPECT_EQ(a, 1000);
    EXPECT_EQ(b, 5000);
    EXPECT_TRUE(song.seq->changeFlags.load() & changeSeqTransport);

    // A position before the start is held at 0, in ticks and in samples.
    song.seq->setPosition(-100);
    EXPECT_EQ(song.program()->position, 0.0);
    EXPECT_EQ(song.program()->samplePosition, 0);
    song.seq->setPosition(960);  // 960 ticks at 1920 Hz and 120 BPM
    EXPECT_EQ(song.program()->samplePosition, 960);
    // While this flag is set setPosition() is ignored, so the 100 below leaves the position at
    // 960.
    song.seq->recordingFlag = 1;
    song.seq->setPosition(100);
    EXPECT_EQ(song.program()->position, 960.0);  // not while recording
}

TEST(Sequencer, WithoutAProgramLocatorsAreTheDefaults) {
    CProject root(nullptr, true);
    CSequencer seq(&root);  // no create-ports: no program
    int a = -1, b = -1;
    seq.getLocators(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 960);
    // With no program to write to, both setters must return quietly, and the getters below still
    // answer with zero.
    seq.setPosition(100);
    seq.setLocators(1, 2);
    EXPECT_EQ(seq.positionTicks(), 0.0);
    EXPECT_EQ(seq.getLength(), 0);
}

TEST(Sequencer, PlayStartsTheProgramOnceAndStopOnlyWhenPlaying) {
    Song song;
    song.seq->play();
    EXPECT_EQ(song.program()->started, 1);
    // Used as a marker: had the second play() started the program again, this 1 would be gone.
    song.program()->remixCount = 1;  // cleared by a start only
    song.seq->play();
    EXPECT_EQ(song.program()->remixCount, 1);
    song.seq->stop();
    // stop() only leaves a request. The program still counts as started until the next processed
    // block takes the request up.
    EXPECT_EQ(song.program()->stopRequest.load(), 1);
    song.block();
    EXPECT_EQ(song.program()->started, 0);
    // Reset by hand, so that a request found after the second stop() could only have come from
    // that call.
    song.program()->stopRequest = 0;
    song.seq->changeFlags = 0;
    song.seq->stop();
    EXPECT_EQ(song.program()->stopRequest.load(), 0);
    // Stopping a stopped program asks for nothing but still raises the transport bit, and no other
    // bit.
    EXPECT_EQ(song.seq->changeFlags.load(), changeSeqTransport);
}

// The engine's views (the MIDI In window) learn the selected track from
// the sequencer: the first selected track in the current program's order.
TEST(Sequencer, StopWhileRecordingClearsTheRecordThreadsBusyFlag) {
    Song song;
    song.seq->recordThread = new CRecordThread(song.seq);  // never started: no cycle runs
    song.seq->recordThread->busy.store(1);
    song.seq->stop();  // not recording: the thread goes on
    EXPECT_EQ(song.seq->recordThread->busy.load(), 1);
    // Only with this flag set does stop() reach for the record thread, and then it clears both the
    // flag and busy.
    song.seq->recordingFlag.store(1);
    song.seq->stop();
    EXPECT_EQ(song.seq->recordingFlag.load(), 0);
    EXPECT_EQ(song.seq->recordThread->busy.load(), 0);
}

TEST(Sequencer, TellsTheEngineItsSelectedTrack) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackDrum);
    EXPECT_EQ(firstSelectedTrack(song.seq), nullptr);
    b->flags |= kTrackSelected;
    EXPECT_EQ(firstSelectedTrack(song.seq), b);
    a->flags |= kTrackSelected;
    // The track a was selected later but stands first in the track order, and the order decides.
    EXPECT_EQ(firstSelectedTrack(song.seq), a);
    EXPECT_EQ(firstSelectedTrack(a), nullptr);  // not a sequencer
}

TEST(Sequencer, AddUniqueIntSkipsNegativesDuplicatesAndA17th) {
    int32_t v[16] = {};
    int32_t n = 0;
    // The caller keeps the count: a refused value returns n unchanged. Here -1 and the second 3
    // are refused, which leaves 3 and 7.
    for (int32_t x : {3, -1, 3, 7}) n = addUniqueInt(v, n, x);
    EXPECT_EQ(n, 2);
    // Two places are taken, so 14 of the 20 values fit: 100 goes to v[2] and 113 to v[15]. The
    // values 114 to 119 are dropped without writing past the array.
    for (int32_t x = 100; x < 120; x++) n = addUniqueInt(v, n, x);
    EXPECT_EQ(n, 16);
    EXPECT_EQ(v[15], 113);
}

TEST(Sequencer, PartLengths) {
    Song song(256, 44100.0f);
    CTrack* midi = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.midiPart(midi, 0, 0);
    EXPECT_EQ(song.seq->partLength(p), 960);  // an empty length reads as a quarter

    CTrack* audio = song.addTrack(kTrackAudio);
    // 44100 frames at 44100 Hz last one second, which is two quarters of 960 ticks at 120 BPM.
    CAudioEvent* e = song.clip(audio, 0, memoryFile(std::vector<int16_t>(44100, 0), 44100), 0);
    CPart* ap = static_cast<CPart*>(song.lane(audio)->parts.getAt(0));
    EXPECT_EQ(song.seq->partLength(ap), 1920);  // a second at 120 BPM
    e->semitones = 12;
    EXPECT_EQ(song.seq->partLength(ap), 960);  // an octave up plays twice as fast
    // After the call the part's own length field agrees with the answer.
    EXPECT_EQ(ap->length, 960);
}

TEST(Sequencer, ResizeKeepsLengthsOfAtLeastOneTick) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.midiPart(t, 0, 3840);
    p->flags |= kPartSelected;
    // With true the value is added to the length, with false it replaces it. 3840 - 4000 would be
    // -160, so the part keeps its length and is not cut down to one tick.
    song.seq->resizeSelection(nullptr, -4000, true);
    EXPECT_EQ(p->length, 3840);
    song.seq->resizeSelection(nullptr, 100, true);
    EXPECT_EQ(p->length, 3940);
    song.seq->resizeSelection(nullptr, 480, false);
    EXPECT_EQ(p->length, 480);
    // Takes back only the last resize, from 480 to 3940, so each resize is an undo step of its
    // own.
    song.root->undo();
    EXPECT_EQ(p->length, 3940);
}

TEST(Sequencer, ResizeTakesThePartsEventsOnlyWhenNoteEventsAreSelected) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    CMidiPart* p = song.midiPart(t, 0, 3840);
    CMidiEvent* n = song.note(p, 0, 60, 100, 240);
    CMidiEvent* cc = song.message(p, 100, packMidi(0xB0, 7, 100));
    p->flags |= kPartSelected;
    cc->flags |= kEventSelected;
    // A selected controller is no note: the part is resized.
    song.seq->resizeSelection(p, 960, true);
    EXPECT_EQ(p->length, 4800);
    EXPECT_EQ(n->length, 240);
    // Called directly with only a controller selected, this changes no note and adds no undo step.
    // The single undo below therefore takes back the part's resize and brings 3840 back.
    song.seq->resizeSelectedEvents(p, 960, true);
    EXPECT_EQ(n->length, 240);
    EXPECT_STREQ(song.root->undoName().text(), "Resize");
    song.root->undo();
    EXPECT_EQ(p->length, 3840);
    // With the note selected too, only the note grows.
    n->flags |= kEventSelected;
    // The selected note now takes the change, 240 + 120 = 360, and the part keeps its 3840.
    song.seq->resizeSelection(p, 120, true);
    EXPECT_EQ(n->length, 360);
    EXPECT_EQ(p->length, 3840);
}

TEST(Sequencer, ResizingAClipNeverPassesItsRegionsStart) {
    Song song(256, 1920.0f);
    CTrack* t = song.addTrack(kTrackAudio);
    CAudioEvent* e = song.clip(t, 0, memoryFile(std::vector<int16_t>(1000, 0), 1920), 0);
    e->regionStart = 100;
    // regionEnd is the last frame inside the region, not the one after it. That is why the file of
    // 1000 frames limits it to 999 below.
    e->regionEnd = 599;
    static_cast<CPart*>(song.lane(t)->parts.getAt(0))->flags |= kPartSelected;
    song.seq->resizeSelection(nullptr, -200, true);  // 200 frames shorter at a tick per frame
    EXPECT_EQ(e->regionEnd, 399);
    // 399 - 5000 would fall far before the region, so the end stops at regionStart, 100.
    song.seq->resizeSelection(nullptr, -5000, true);
    EXPECT_EQ(e->regionEnd, 100);  // at its start, not before
    song.seq->resizeSelection(nullptr, 5000, true);
    EXPECT_EQ(e->regionEnd, 999);  // and never past the file
}

TEST(Sequencer, LanesAcceptThePartsOfTheirTracksType) {
    Song song;
    CTrack* types[4] = {song.addTrack(kTrackInstrument), song.addTrack(kTrackAudio), song.addTrack(kTrackDrum),
                        song.addTrack(kTrackFolder)};
    CMidiPart midi;
    CAudioPart audio;
    CDrumPart drum;
    CPart* parts[3] = {&midi, &audio, &drum};
    // Track types and parts are listed in the same order, so only equal indices match. The folder
    // track at index 3 accepts none of the three.
    for (int t = 0; t < 4; t++)
        for (int p = 0; p < 3; p++)
            EXPECT_EQ(song.lane(types[t])->acceptsPart(parts[p]), t == p && t < 3) << t << " " << p;
    EXPECT_FALSE(song.lane(types[0])->acceptsPart(nullptr));
}

TEST(Sequencer, TempoMapConversions) {
    Song song(256, 44100.0f);
    CSequencer* s = song.seq;
    // At 120 BPM a quarter of 960 ticks lasts half a second, 22050 samples at 44100 Hz. The
    // expected values below build on this.
    EXPECT_DOUBLE_EQ(s->ticksToSamples(0, 960, 44100), 22050.0);
    EXPECT_DOUBLE_EQ(s->ticksToSamples(500, 0, 44100), 0.0);
    EXPECT_DOUBLE_EQ(s->samplesToTicks(0, 22050, 44100), 960.0);
    // From tick 960 on the tempo is 60 BPM, so a quarter there lasts a full second, 44100 samples.
    CTempoPart* t = new CTempoPart;
    t->start = 960;
    t->bpm = 60.0f;
    song.program()->tempos.add(t);
    // The entry went straight into the list, so the program is told of the change before the next
    // conversion.
    song.program()->tempoListChanged();
    // A quarter at 120 and one at 60.
    EXPECT_DOUBLE_EQ(s->ticksToSamples(0, 1920, 44100), 22050.0 + 44100.0);
    // An entry exactly at the start takes effect from there.
    EXPECT_DOUBLE_EQ(s->ticksToSamples(960, 960, 44100), 44100.0);
    // The inverse of the first conversion across the tempo change: both segments are used up in
    // full and give back 1920 ticks.
    EXPECT_DOUBLE_EQ(s->samplesToTicks(0, 22050.0 + 44100.0, 44100), 1920.0);
    // Less than a sample after the segments adds nothing.
    EXPECT_DOUBLE_EQ(s->samplesToTicks(0, 22050.5, 44100), 960.0);
}

TEST(Sequencer, ProgramSelectorAddsDeletesAndKeepsOneProgram) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    addProgram(song.seq);
    ASSERT_EQ(song.seq->programs.count, 2);
    // addProgram() makes the new program the current one, and its default name counts from 1.
    EXPECT_EQ(song.seq->currentProgramIndex, 1);
    EXPECT_STREQ(programItemText(song.seq, 1).text(), "Mix 2");
    EXPECT_NE(song.program()->laneOf(t), nullptr);  // a lane per track
    deleteProgram(song.seq);  // the last of two: the one before becomes current
    EXPECT_EQ(song.seq->programs.count, 1);
    EXPECT_EQ(song.seq->currentProgramIndex, 0);
    // Kept only to compare addresses. Deleting the last program puts a new one in its place, so
    // the count stays at 1 and there is still a current program.
    CProgram* only = song.program();
    deleteProgram(song.seq);
    ASSERT_EQ(song.seq->programs.count, 1);
    EXPECT_NE(song.program(), only);
    EXPECT_NE(song.program(), nullptr);
}

TEST(Sequencer, SwitchingProgramsWhilePlayingHandsOverAtThePosition) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    addProgram(song.seq);
    // Adding made the second program current, so playback has to be put back on the first before
    // it starts.
    selectProgram(song.seq, 0);
    CMidiPart* p = new CMidiPart;
    p->length = 3840;
    // Only the second program gets the part, so any note heard below must come from it after the
    // switch.
    song.seq->programAtIndex(1)->laneOf(t)->parts.add(p);
    song.note(p, 200, 60, 100, 10);
    std::vector<Ev>* out = song.watch(t);
    song.root->loopOn = 0;
    song.play();
    song.blocks(2);
    selectProgram(song.seq, 1);
    song.blocks(3);
    EXPECT_EQ(song.seq->programAtIndex(0)->started, 0);
    // The note sounds at 200, its place on the running timeline, not at a time counted from the
    // switch. With a length of 10 its last tick is 209, and the note off falls there.
    const std::vector<Ev> want = {{200, on(60, 100)}, {209, off(60, 100)}};
    EXPECT_EQ(song.notesOf(*out), want);
}

TEST(Sequencer, SingleSelectedPartNeedsExactlyOne) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* b = song.addTrack(kTrackInstrument);
    a->flags |= kTrackRowsOpen;
    b->flags |= kTrackRowsOpen;
    CMidiPart* pa = song.midiPart(a, 0, 100);
    CMidiPart* pb = song.midiPart(b, 0, 100);
    pa->flags |= kPartSelected;
    EXPECT_EQ(song.seq->singleSelectedPart(), pa);
    pb->flags |= kPartSelected;
    EXPECT_EQ(song.seq->singleSelectedPart(), nullptr);
    // With both parts selected this search gives pb, on the later track, rather than pa.
    EXPECT_EQ(song.seq->findSelectedPart(-1, nullptr), pb);
    EXPECT_EQ(song.seq->findTrackOfPart(pb), b);
}

TEST(Sequencer, SelectPartsMarksPartsOrOnePartsEventsAndRaisesTheSelectionBit) {
    Song song;
    CTrack* keys = song.addTrack(kTrackInstrument);
    CTrack* audio = song.addTrack(kTrackAudio);
    CMidiPart* a = song.midiPart(keys, 0, 960);
    CMidiPart* b = song.midiPart(keys, 960, 960);
    CMidiEvent* na = song.note(a, 0, 60, 100, 240);
    CMidiEvent* nb = song.note(b, 960, 62, 100, 240);
    CAudioEvent* clip = song.clip(audio, 0, memoryFile(std::vector<int16_t>(64, 0), 1920));
    CPart* single = static_cast<CPart*>(song.lane(audio)->parts.getAt(0));
    ASSERT_NE(single, nullptr);
    // Cleared before each group of calls, so the selection bit checked afterwards was raised by
    // them.
    song.seq->changeFlags.store(0);
    // Without a part: every part of the program, with their events.
    song.seq->selectParts(nullptr, true, true, b);
    EXPECT_EQ(a->flags & kPartSelected, kPartSelected);
    EXPECT_EQ(b->flags & kPartSelected, 0);
    EXPECT_EQ(na->flags & kEventSelected, kEventSelected);
    EXPECT_EQ(nb->flags & kEventSelected, 0);
    EXPECT_EQ(single->flags & kPartSelected, kPartSelected);
    EXPECT_EQ(clip->flags & kEventSelected, 0);  // a single clip is never selected this way
    EXPECT_EQ(song.seq->changeFlags.load() & changeSeqSelection, changeSeqSelection);
    // With a part: only its events; the part's own flag stays.
    song.seq->changeFlags.store(0);
    song.seq->selectParts(b, true, false, nullptr);
    EXPECT_EQ(nb->flags & kEventSelected, kEventSelected);
    EXPECT_EQ(b->flags & kPartSelected, 0);
    // The reverse case: the events of a lose their selection while the part itself stays selected
    // from the first call.
    song.seq->selectParts(a, false, false, nullptr);
    EXPECT_EQ(na->flags & kEventSelected, 0);
    EXPECT_EQ(a->flags & kPartSelected, kPartSelected);
    EXPECT_EQ(song.seq->changeFlags.load() & changeSeqSelection, changeSeqSelection);
}

TEST(Sequencer, DefaultTracks) {
    Song song;
    // Without a request and without a selected track to copy, the new track becomes an instrument
    // track.
    CTrack* first = createDefaultTrack(song.seq, nullptr);
    ASSERT_EQ(song.seq->trackCount(), 1);
    EXPECT_EQ(first->trackType, kTrackInstrument);
    EXPECT_TRUE(first->flags & kTrackSelected);
    EXPECT_STREQ(first->getName().text(), "instrument");
    EXPECT_EQ(first->midiInputs.count, 1);
    EXPECT_EQ(song.seq->midiOutputs.indexOf(first->firstMidiOutput()), 0);

    CTrackRequest guitar;
    // A request of -3 does not end up as the track's type: it yields an audio track named guitar
    // with an amp already inserted.
    guitar.trackType = -3;
    CTrack* g = createDefaultTrack(song.seq, &guitar);
    EXPECT_EQ(g->trackType, kTrackAudio);
    EXPECT_STREQ(g->getName().text(), "guitar");
    ASSERT_EQ(g->firstOutputChannel()->inserts.count, 1);
    EXPECT_STREQ(static_cast<CComp*>(g->firstOutputChannel()->inserts.getAt(0))->getName().text(), "Guitar Amp");
    EXPECT_EQ(song.seq->tracks.indexOf(g), 1);  // after the selected track
    // The selection moves to the new track. The next call depends on this, as it takes its type
    // from the selected track.
    EXPECT_FALSE(first->flags & kTrackSelected);

    CTrack* third = createDefaultTrack(song.seq, nullptr);  // the type of the selected track
    EXPECT_EQ(third->trackType, kTrackAudio);
    EXPECT_STREQ(third->getName().text(), "audio");
    // One undo removes the third track together with its lane, so tracks and lanes match again at
    // two each.
    song.root->undo();
    EXPECT_EQ(song.seq->trackCount(), 2);
    EXPECT_EQ(song.program()->lanes.count, 2);
}

TEST(Sequencer, SavingOrdersThePinsLikeTheTracks) {
    Song song;
    CTrack* a = song.addTrack(kTrackInstrument);
    CTrack* d = song.addTrack(kTrackDrum);
    CTrack* b = song.addTrack(kTrackInstrument);
    // Swaps only the track list. The pins are put into the new order by prepareSave().
    song.seq->tracks.swap(0, 2);  // b, d, a
    song.seq->prepareSave();
    EXPECT_EQ(song.seq->midiOutputs.getAt(0), b->firstMidiOutput());
    // The drum track has no place between b and a among the outputs, while among the inputs below
    // it stands between them.
    EXPECT_EQ(song.seq->midiOutputs.getAt(1), a->firstMidiOutput());
    EXPECT_EQ(song.seq->midiInputs.getAt(0), b->firstMidiInput());
    EXPECT_EQ(song.seq->midiInputs.getAt(1), d->firstMidiInput());
    EXPECT_EQ(song.seq->midiInputs.getAt(2), a->firstMidiInput());
}

TEST(Track, NoteViewScrollAndRowHeight) {
    CTrack t(nullptr, nullptr);
    t.noteRowHeight = 8;
    t.noteViewHeight = 256;
    EXPECT_EQ(t.setNoteScroll(-50), 0);
    // 128 rows of 8 make 1024. Less the view height of 256 and plus 20, the furthest scroll is
    // 788.
    EXPECT_EQ(t.setNoteScroll(100000), 128 * 8 - 256 + 20);
    t.setNoteRowHeight(1);
    // A row height of 1 is raised to the minimum of 2.
    EXPECT_EQ(t.noteRowHeight, 2);
    t.trackType = kTrackDrum;
    // A drum track reports 0 whatever was scrolled before its type changed.
    EXPECT_EQ(t.noteScroll(), 0);
}
