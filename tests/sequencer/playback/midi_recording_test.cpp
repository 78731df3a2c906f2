// MIDI recording: what the track idle makes of the record ring's entries
// (the pass's part, note lengths across a loop wrap, automation thinning,
// step chords, drum hits, undo), and the whole path from a MIDI input
// thread through the audio thread to the part while both run (TSan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/kelvad_types.h"
#include "engine/midi_input_queue.h"
#include "engine/channel.h"
#include "engine/engine_messages.h"
#include "engine/metronome.h"
#include "instruments/synth.h"
#include "instruments/synth_layer.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_pad.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/record_ring.h"
#include "song_fixture.h"

using namespace seqtest;

namespace {

struct Note {
    int32_t tick;
    uint32_t message;
    int32_t length;
    bool operator==(const Note& o) const { return tick == o.tick && message == o.message && length == o.length; }
};

std::vector<Note> notesIn(CPart* p) {
    std::vector<Note> r;
    int64_t t = 0;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) {
        t += e->delta;
        const CMidiEvent* m = static_cast<const CMidiEvent*>(e);
        r.push_back(Note{static_cast<int32_t>(t), m->message, m->length});
    }
    return r;
}

std::vector<int32_t> pointTicks(CPart* p, int32_t list) {
    std::vector<int32_t> r;
    int64_t t = 0;
    for (CLaneEvent* e = p->firstLaneEvent(list); e; e = nextEvent(e)) r.push_back(static_cast<int32_t>(t += e->delta));
    return r;
}

struct Recording : ::testing::Test {
    Song song;
    CTrack* track = nullptr;

    CTrack* addSelected(int32_t type) {
        CTrack* t = song.addTrack(type);
        t->flags |= kTrackSelected;
        return t;
    }
    // The record button at tick, then the pass's first block.
    void startAt(double tick) {
        song.seq->setPosition(tick);
        song.seq->startRecording(kRecordArm);
        song.root->recording = 1;
        song.play();
        song.block();
    }
    void played(CTrack* t, double tick, uint32_t message) {
        t->recordRing->add(tick, message, 0, 0.0f, 0, song.program());
    }
    void parameter(CTrack* t, double tick, int32_t list, float value) {
        t->recordRing->add(tick, 0, kRecordParameter, value, list, song.program());
    }
    // The pass ends as the project's idle ends it: the last entries, then
    // the "Record" step is committed.
    void finish() {
        song.root->recording = 0;
        song.root->idle();
    }
    CPart* onlyPart(CTrack* t) {
        CLane* l = song.lane(t);
        return l->parts.count == 1 ? static_cast<CPart*>(l->parts.getAt(0)) : nullptr;
    }
};

}  // namespace

TEST_F(Recording, WithTheLoopOffThePartStartsOnTheQuarterBeforeAndGrowsByQuarters) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    startAt(1000);
    song.root->idle();
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->start, 960);
    EXPECT_EQ(p->length, 1920);
    EXPECT_TRUE(p->flags & kPartSelected);
    EXPECT_STREQ(p->getName().text(), track->getName().text());
    // Each event past the end grows the part to the next quarter above it.
    struct Case {
        double tick;
        int32_t length;
    };
    for (Case c : {Case{960 + 1900, 1920}, Case{960 + 1921, 2880}, Case{960 + 2880, 2880}, Case{960 + 2881, 3840}, Case{960 + 5000, 5760}}) {
        played(track, c.tick, packMidi(0xB0, 1, 64));
        song.root->idle();
        EXPECT_EQ(p->length, c.length) << c.tick;
    }
    finish();
}

// A pass that begins past the loop's end plays on (the loop is not
// active): its part starts at the pass, not over the loop.
// The record button from a stop moves the song back to its beat first:
// the pass records into the part under that beat, not under the place the
// song stood.
TEST_F(Recording, TheRecordButtonArmsWithThePartUnderTheBeatThePassStartsOn) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    CMidiPart* before = song.midiPart(track, 0, 1000);
    CMidiPart* under = song.midiPart(track, 1000, 1000);
    song.root->firstSequencer = song.seq;
    song.seq->setPosition(1500);
    song.root->toggleRecord();
    EXPECT_EQ(static_cast<double>(song.program()->position), 960.0);
    EXPECT_EQ(track->recordingPart, before);
    EXPECT_TRUE(before->flags & kPartSelected);
    EXPECT_FALSE(under->flags & kPartSelected);
    song.block();
    played(track, 970, on(60, 90));
    played(track, 990, off(60, 0));
    song.root->idle();
    finish();
    song.root->stop();
    EXPECT_EQ(notesIn(before), (std::vector<Note>{{970, on(60, 90), 20}}));
    EXPECT_TRUE(notesIn(under).empty());
}

TEST_F(Recording, APassPastTheLoopsEndStartsItsPartThere) {
    track = addSelected(kTrackInstrument);
    CProgram* prog = song.program();
    song.root->loopOn = 1;
    prog->loopStart = 0;
    prog->loopEnd = 1920;
    startAt(3000);
    ASSERT_EQ(prog->loopOn, 1);
    song.root->idle();
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->start, 2880);
    EXPECT_EQ(p->length, 1920);
    finish();
}

TEST_F(Recording, ANoteHeldAcrossTheLoopWrapEndsAtTheLoopEnd) {
    track = addSelected(kTrackInstrument);
    CProgram* prog = song.program();
    prog->loopOn = 1;
    prog->loopStart = 960;
    prog->loopEnd = 2880;
    startAt(960);
    played(track, 2700, on(60, 90));
    played(track, 1000, off(60, 0));  // released after the wrap
    song.root->idle();
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->start, 960);  // the loop's range
    EXPECT_EQ(p->length, 1920);
    EXPECT_EQ(notesIn(p), (std::vector<Note>{{1740, on(60, 90), 180}}));
    finish();
}

TEST_F(Recording, TwoNoteOnsOfOnePitchCloseInOrderAndAStrayNoteOffIsDropped) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    startAt(0);
    played(track, 100, on(60, 10));
    played(track, 200, on(60, 20));
    played(track, 250, off(61, 0));  // no such note open
    played(track, 300, off(60, 0));
    played(track, 450, off(60, 0));
    played(track, 500, on(64, 30));  // still held when recording stops: not written
    song.root->idle();
    finish();
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(notesIn(p), (std::vector<Note>{{100, on(60, 10), 200}, {200, on(60, 20), 250}}));
}

// A recorded note scrolls the track's in-track note view into sight only
// while that view is open; a closed one keeps its scroll.
TEST_F(Recording, ARecordedNoteScrollsTheNoteViewOnlyWhileItIsOpen) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    track->noteRowHeight = 8;
    track->noteViewHeight = 200;
    struct Case {
        bool open;
        int note;
        int32_t scroll, expect;
    } cases[] = {
        {true, 100, 600, 216},   // row 27 above the view: its top
        {true, 20, 0, 685},      // row 107 below: (row + 1) x 8 - 200 + 21
        {true, 60, 500, 500},    // row 67 inside: no scroll
        {false, 100, 600, 600},  // closed: left alone
        {false, 20, 0, 0},
    };
    startAt(0);
    int32_t tick = 0;
    for (const Case& c : cases) {
        if (c.open) track->flags |= kTrackRowsOpen;
        else track->flags &= ~kTrackRowsOpen;
        track->noteViewScroll = c.scroll;
        played(track, tick, on(c.note, 90));
        played(track, tick + 100, off(c.note, 0));
        tick += 200;
        song.root->idle();
        EXPECT_EQ(track->noteViewScroll, c.expect) << c.open << " " << c.note;
    }
    finish();
}

TEST_F(Recording, AutoQuantizeMovesNotesToTheGridAndEntriesBeforeThePartClampToItsStart) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    song.seq->autoQuantize = 1;
    song.seq->loadedAutoQuantize = 1;  // not the user's setting: the settings file stays as it is
    song.seq->grid->setIndex(3);  // 240 ticks
    CMidiPart* take = song.midiPart(track, 960, 3840);
    startAt(1000);  // the part under the start takes the pass
    played(track, 1400, on(60, 100));  // 440 into the part: 480 on the grid
    played(track, 1500, off(60, 0));
    played(track, 900, packMidi(0xB0, 7, 100));  // before the part: at its start
    song.root->idle();
    finish();
    ASSERT_EQ(onlyPart(track), take);
    EXPECT_EQ(notesIn(take), (std::vector<Note>{{0, packMidi(0xB0, 7, 100), 0}, {480, on(60, 100), 100}}));
}

TEST_F(Recording, AutomationKeepsOneNodePer240TicksAndAPassReplacesItsRange) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    startAt(0);
    for (double t : {0.0, 100.0, 239.0, 250.0, 480.0, 500.0, 719.0}) parameter(track, t, 3, static_cast<float>(t) / 1000.0f);
    song.root->idle();
    finish();
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pointTicks(p, 3), (std::vector<int32_t>{0, 240, 480, 720}));

    // A second pass from 240 replaces what lay from there on; the value at
    // the pass's start keeps the curve from jumping back (600 is 720 on
    // the 240-tick steps).
    song.root->stop();
    startAt(240);
    parameter(track, 600, 3, 0.5f);
    song.root->idle();
    finish();
    EXPECT_EQ(pointTicks(p, 3), (std::vector<int32_t>{0, 240, 720}));
    song.root->undo();
    EXPECT_EQ(pointTicks(p, 3), (std::vector<int32_t>{0, 240, 480, 720}));
}

// An audio track that records automation only (not selected, a lane
// shown) writes its values into the part under the start and leaves the
// part's length alone; an instrument track's part grows to hold them.
TEST_F(Recording, AutomationOfAnAudioTrackLeavesItsPartsLengthAndAnInstrumentsGrows) {
    CTrack* audio = song.addTrack(kTrackAudio);
    song.paramLane(audio, 0)->shown = 1;
    static_cast<CControllerLane*>(audio->controllerLanes.getAt(0))->flags |= 1;
    CAudioEvent* clip = song.clip(audio, 0, memoryFile(std::vector<int16_t>(4000, 100), 1920), 960);
    CPart* audioPart = static_cast<CPart*>(song.lane(audio)->parts.getAt(0));
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    startAt(0);
    ASSERT_TRUE(audio->armed.load());
    ASSERT_EQ(audio->recordingPart, audioPart);
    parameter(audio, 2000, 0, 0.5f);
    parameter(track, 2000, 0, 0.5f);
    song.root->idle();
    finish();
    EXPECT_EQ(audioPart->length, 960);
    EXPECT_EQ(clip->regionEnd, 3999);
    EXPECT_EQ(pointTicks(audioPart, 0), (std::vector<int32_t>{0, 1920}));
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->length, 2880);
}

// An instrument or drum track deleted while it records keeps what it
// played up to then (also since the last idle); undo brings it back
// unarmed, and a later pass of another track writes nothing into its part.
TEST_F(Recording, ATrackDeletedWhileItRecordsKeepsItsNotesAndComesBackUnarmed) {
    for (int32_t type : {kTrackInstrument, kTrackDrum}) {
        SCOPED_TRACE(type);
        CTrack* gone = addSelected(type);
        CTrack* stays = song.addTrack(kTrackInstrument);
        song.program()->loopOn = 0;
        startAt(0);
        played(gone, 10, on(38, 127));
        played(gone, 20, off(38, 0));
        song.deleteTrack(gone);
        EXPECT_FALSE(gone->armed.load());
        EXPECT_EQ(gone->recordingPart, nullptr);
        song.blocks(4);
        finish();
        song.root->stop();
        song.root->undo();
        ASSERT_GE(song.seq->tracks.indexOf(gone), 0);
        EXPECT_FALSE(gone->armed.load());
        CPart* p = onlyPart(gone);
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p->firstEvent(), nullptr);
        EXPECT_EQ(p->firstEvent()->delta, 10);
        EXPECT_EQ(p->firstEvent()->next, nullptr);
        const int32_t length = p->length;

        gone->flags &= ~kTrackSelected;
        stays->flags |= kTrackSelected;
        startAt(0);
        EXPECT_FALSE(gone->armed.load());
        played(gone, 5000, on(38, 100));
        played(gone, 5100, off(38, 0));
        song.root->idle();
        finish();
        song.root->stop();
        EXPECT_EQ(p->firstEvent()->next, nullptr);
        EXPECT_EQ(p->length, length);
        EXPECT_EQ(song.lane(gone)->parts.count, 1);
        stays->flags &= ~kTrackSelected;
    }
}

TEST_F(Recording, ADrumHitOfVelocity127GetsVolumeOne) {
    track = addSelected(kTrackDrum);
    song.program()->loopOn = 0;
    startAt(0);
    played(track, 10, on(38, 127));
    played(track, 20, on(36, 0));   // a note-off: no hit
    played(track, 30, on(30, 100));  // below the first pad
    song.root->idle();
    finish();
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->firstEvent(), nullptr);
    const CDrumEvent* d = static_cast<const CDrumEvent*>(p->firstEvent());
    EXPECT_EQ(d->delta, 10);
    EXPECT_EQ(d->row, 2);
    EXPECT_EQ(d->vol, 1.0f);
    EXPECT_EQ(d->next, nullptr);
}

TEST_F(Recording, AParameterTouchedWhileRecordingIsAutomationOfTheArmedTrackThatPlaysIt) {
    track = addSelected(kTrackInstrument);
    CTrack* other = song.addTrack(kTrackInstrument);  // not selected: not armed
    song.program()->loopOn = 0;
    CSynth* fed = new CSynth(song.root);
    fed->createPins();
    fed->midiCables.add(fed->newMidiCable(fed, track->firstMidiOutput(), fed->firstMidiInput()));
    song.root->children.add(fed);
    CSynth* ofOther = new CSynth(song.root);
    ofOther->createPins();
    ofOther->midiCables.add(ofOther->newMidiCable(ofOther, other->firstMidiOutput(), ofOther->firstMidiInput()));
    song.root->children.add(ofOther);

    // Before the pass nothing is armed: nothing is recorded.
    song.seq->recordAutomation(fed, 5, 0.1f);
    EXPECT_EQ(track->controllerLanes.count, 0);
    startAt(0);  // the song at tick 64
    song.seq->recordAutomation(fed, 5, 0.25f);
    song.blocks(10);  // tick 704: the 240-tick step at 720
    song.seq->recordAutomation(fed, 5, 0.75f);
    song.blocks(4);  // tick 960 (one value per step of the track)
    song.seq->recordAutomation(fed, 7, 0.5f);
    // A component no armed track plays, and its channel.
    song.seq->recordAutomation(ofOther, 5, 0.5f);
    song.seq->recordAutomation(ofOther->firstOutputChannel(), 0, 0.5f);
    song.root->idle();
    finish();

    EXPECT_EQ(other->controllerLanes.count, 0);
    ASSERT_EQ(track->controllerLanes.count, 2);
    const CControllerLane* first = static_cast<const CControllerLane*>(track->controllerLanes.getAt(0));
    const CControllerLane* second = static_cast<const CControllerLane*>(track->controllerLanes.getAt(1));
    EXPECT_EQ(first->laneKind, -102);
    EXPECT_EQ(first->target, fed);
    EXPECT_EQ(first->number, 5);
    EXPECT_TRUE(first->shown);
    EXPECT_EQ(first->automationList, 0);
    EXPECT_EQ(second->number, 7);
    EXPECT_EQ(second->automationList, 1);
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(pointTicks(p, 0), (std::vector<int32_t>{0, 720}));
    EXPECT_EQ(p->firstLaneEvent(0)->value, 0.25f);
    // The first value of list 1 also holds from the part's start.
    EXPECT_EQ(pointTicks(p, 1), (std::vector<int32_t>{0, 960}));

    // A second pass reuses the lane; undo of the first takes its lanes away.
    song.root->stop();
    startAt(0);
    song.seq->recordAutomation(fed, 5, 0.5f);
    song.root->idle();
    finish();
    EXPECT_EQ(track->controllerLanes.count, 2);
    song.root->undo();
    song.root->undo();
    EXPECT_EQ(track->controllerLanes.count, 0);
    song.root->children.remove(fed);
    song.root->children.remove(ofOther);
    delete fed;
    delete ofOther;
}

// A fader or a send moved while recording (through the project's one entry
// for touched parameters) is automation of the armed track that plays the
// channel: a lane whose target is the channel or the send; the lane's
// values then reach the channel through its owner's output stage.
TEST_F(Recording, ChannelAndSendChangesWhileRecordingAreAutomationOfTheirTrack) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    CSynth* fed = new CSynth(song.root);
    fed->createPins();
    fed->midiCables.add(fed->newMidiCable(fed, track->firstMidiOutput(), fed->firstMidiInput()));
    song.root->children.add(fed);
    CChannel* ch = fed->firstOutputChannel();
    ASSERT_NE(ch, nullptr);
    CSend* send = ch->sends[0];
    CTrack* voice = addSelected(kTrackAudio);
    startAt(0);
    song.root->parameterTouched(ch, 0, 0.25f);  // volume
    song.root->parameterTouched(ch, 1, 0.5f);   // pan
    if (send) song.root->parameterTouched(send, 0, 0.75f);
    song.root->parameterTouched(voice->firstOutputChannel(), 0, 0.5f);
    song.root->idle();
    finish();
    ASSERT_EQ(track->controllerLanes.count, send ? 3 : 2);
    const CControllerLane* volume = static_cast<const CControllerLane*>(track->controllerLanes.getAt(0));
    EXPECT_EQ(reinterpret_cast<CBase*>(volume->target), ch);
    EXPECT_EQ(volume->number, 0);
    EXPECT_EQ(static_cast<const CControllerLane*>(track->controllerLanes.getAt(1))->number, 1);
    if (send) {
        EXPECT_EQ(reinterpret_cast<CBase*>(static_cast<const CControllerLane*>(track->controllerLanes.getAt(2))->target), send);
    }
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->firstLaneEvent(0), nullptr);
    EXPECT_EQ(p->firstLaneEvent(0)->value, 0.25f);
    // The audio track's own fader goes to its own lane.
    ASSERT_EQ(voice->controllerLanes.count, 1);
    EXPECT_EQ(reinterpret_cast<CBase*>(static_cast<const CControllerLane*>(voice->controllerLanes.getAt(0))->target),
              voice->firstOutputChannel());
    song.root->children.remove(fed);
    delete fed;
}

// A change while recording goes to the sequencer whose track plays its
// target: with a second sequencer (one added on the Modular page), the
// fader of its audio track and of the synthesizer its instrument track
// plays are automation of those tracks, and the first sequencer's armed
// tracks get none of it.
TEST_F(Recording, ChangesGoToTheSequencerWhoseTrackPlaysTheirTarget) {
    track = addSelected(kTrackInstrument);
    CTrack* ownAudio = addSelected(kTrackAudio);
    song.program()->loopOn = 0;
    CSequencer* second = new CSequencer(song.root);
    second->createPorts();
    song.root->children.add(second);
    auto addSecond = [&](int32_t type) {
        CTrack* t = second->linkTrack(type, nullptr, -1)->track;
        t->flags |= kTrackSelected;
        return t;
    };
    CTrack* voice = addSecond(kTrackAudio);
    CTrack* keys = addSecond(kTrackInstrument);
    second->currentProgram()->loopOn = 0;
    CSynth* fed = new CSynth(song.root);
    fed->createPins();
    fed->midiCables.add(fed->newMidiCable(fed, keys->firstMidiOutput(), fed->firstMidiInput()));
    song.root->children.add(fed);
    second->startRecording(kRecordArm);
    startAt(0);
    ASSERT_TRUE(voice->armed.load());
    ASSERT_TRUE(keys->armed.load());
    struct {
        const char* what;
        CChannel* fader;
        CTrack* recorder;
    } cases[] = {
        {"the second sequencer's audio track", voice->firstOutputChannel(), voice},
        {"the synthesizer its instrument track plays", fed->firstOutputChannel(), keys},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.fader, nullptr);
        song.root->parameterTouched(c.fader, 0, 0.25f);
        ASSERT_EQ(c.recorder->controllerLanes.count, 1);
        EXPECT_EQ(reinterpret_cast<CBase*>(static_cast<const CControllerLane*>(c.recorder->controllerLanes.getAt(0))->target),
                  c.fader);
    }
    EXPECT_EQ(track->controllerLanes.count, 0);
    EXPECT_EQ(ownAudio->controllerLanes.count, 0);
    finish();
    song.root->children.remove(fed);
    delete fed;
    song.root->children.remove(second);
    delete second;
}

TEST_F(Recording, UndoTakesTheRecordedPartAwayAndRedoBringsItBack) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    startAt(0);
    played(track, 10, on(60, 100));
    played(track, 20, off(60, 0));
    song.root->idle();
    finish();
    ASSERT_EQ(song.lane(track)->parts.count, 1);
    EXPECT_EQ(song.root->undoName(), CStr("Record"));
    song.root->undo();
    EXPECT_EQ(song.lane(track)->parts.count, 0);
    song.root->redo();
    EXPECT_EQ(song.lane(track)->parts.count, 1);
}

// Stop pressed before the first idle of a pass (the GUI thread was busy
// while it played): the pass began, so what was played lands in its part;
// a pass stopped during its count-in, before any block played, makes none.
TEST_F(Recording, APassStoppedBeforeItsFirstIdleKeepsWhatWasPlayed) {
    track = addSelected(kTrackInstrument);
    song.program()->loopOn = 0;
    song.root->toggleRecord();
    ASSERT_EQ(song.root->playing, 1);
    song.block();
    played(track, 10, on(60, 100));
    played(track, 20, off(60, 0));
    song.root->stop();
    song.root->idle();
    EXPECT_FALSE(track->armed.load());
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(notesIn(p), (std::vector<Note>{{10, on(60, 100), 10}}));

    song.root->metronome->enabled = 1;
    song.root->metronome->mode |= 4;  // count-in before recording
    song.root->toggleRecord();
    ASSERT_EQ(song.root->recording, 1);
    ASSERT_EQ(song.root->playing, 0);
    song.block();
    song.root->stop();
    song.root->idle();
    EXPECT_FALSE(track->armed.load());
    EXPECT_EQ(song.lane(track)->parts.count, 1);
}

TEST_F(Recording, AStepChordOfThreeWritesThreeNotesAndAdvancesOnce) {
    track = addSelected(kTrackInstrument);
    song.seq->grid->setIndex(3);  // 240 ticks
    struct Case {
        int32_t partLength;
        int32_t position;
        int32_t noteAt;
        int32_t next;
    };
    // A step that would not fit keeps the position at length - step; a
    // part shorter than a step writes at its start.
    for (Case c : {Case{3840, 0, 0, 240}, Case{300, 0, 0, 60}, Case{3840, 3600, 3600, 3600}, Case{100, 0, 0, 0}}) {
        CMidiPart* part = song.midiPart(track, 0, c.partLength);
        song.seq->stepCursor.set(part, 60, c.position);
        for (int n : {60, 64, 67}) played(track, c.position, on(n, 100));
        for (int n : {60, 64, 67}) played(track, c.position, off(n, 0));
        song.root->idle();
        std::vector<Note> got = notesIn(part);
        ASSERT_EQ(got.size(), 3u) << c.partLength;
        for (const Note& n : got) {
            EXPECT_EQ(n.tick, c.noteAt) << c.partLength;
            EXPECT_EQ(n.length, 240);
        }
        EXPECT_EQ(song.seq->stepCursor.position(), c.next) << c.partLength << " " << c.position;
        EXPECT_TRUE(track->flags & kTrackStepEntered);
        track->flags &= ~kTrackStepEntered;
        EXPECT_EQ(song.root->undoName(), CStr("Record"));
        song.root->undo();
        EXPECT_EQ(part->firstEvent(), nullptr);
        song.seq->stepCursor.clear();
        song.lane(track)->parts.remove(part);
        delete part;
    }
}

// A GUI stalled past what the ring holds: the rest is dropped, counted and
// told once, and what the ring held is still recorded in order.
static std::vector<std::string> recordToldTexts;

TEST_F(Recording, AFullRingDropsCountsAndTellsOnce) {
    recordToldTexts.clear();
    setEngineMessageSink([](const CStr& text) { recordToldTexts.push_back(text.text()); });
    track = addSelected(kTrackInstrument);
    startAt(0);
    const int over = 10;
    for (uint32_t i = 0; i < CRecordRing::kEntries + over; ++i)
        played(track, 960.0 + i, packMidi(0xB0, 7, static_cast<int>(i % 128)));
    EXPECT_EQ(track->recordRing->droppedCount(), static_cast<uint32_t>(over));
    song.root->idle();
    song.root->idle();
    finish();
    setEngineMessageSink(nullptr);
    ASSERT_EQ(recordToldTexts.size(), 1u);
    EXPECT_NE(recordToldTexts[0].find("10 events played on"), std::string::npos) << recordToldTexts[0];
    CPart* p = onlyPart(track);
    ASSERT_NE(p, nullptr);
    int n = 0;
    for (CEventNode* e = p->firstEvent(); e; e = e->next) ++n;
    EXPECT_EQ(n, static_cast<int>(CRecordRing::kEntries));
}

// A MIDI input thread plays 100,000 controller messages, a device thread
// runs the blocks (the input queue into the track, the sequencer's block),
// and the GUI thread runs the idle: each message lands in the part once,
// in the order played, and nothing is dropped.
TEST(RecordingThreads, EveryEventFromAMidiThreadIsRecordedOnceInOrder) {
    Song song(64);
    CTrack* t = song.addTrack(kTrackInstrument);
    t->flags |= kTrackSelected;
    song.seq->options[kOptThruMode] = kModeAuto;
    song.program()->loopOn = 0;
    song.seq->startRecording(kRecordArm);
    song.root->recording = 1;
    song.play();
    constexpr int kEvents = 100000;
    // The track's channel replaces each message's: the data bytes count.
    auto messageOf = [](int i) { return packMidi(0xB0, (i / 128) % 120, i % 128); };

    CMidiInputQueue queue;
    std::atomic<bool> stopBlocks{false};
    // A full queue refuses (and counts) the message; the player tries again.
    // Many times the wire's rate, in bursts, holding back while the ring is
    // half full: what counts here is once and in order, not the idle keeping
    // up with 60 times the wire on a loaded machine (overflow is its own test).
    std::thread midi([&] {
        for (int i = 0; i < kEvents; ++i) {
            while (t->recordRing->waiting() > CRecordRing::kEntries / 2)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            while (!queue.push(messageOf(i), 0)) std::this_thread::yield();
            if (i % 64 == 63) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::thread device([&] {
        KelvadMidiEvent in[CMidiInputQueue::capacity];
        while (!stopBlocks.load()) {
            if (song.root->engine.enterBlock(100000)) {
                const int n = queue.take(in);
                song.beforeBlock = [&] {
                    CMidiBuffer* b = t->firstMidiInput();
                    for (int i = 0; i < n; ++i) b->add(0.0, in[i].message, midiEntryMessage, 0.0f, 0, nullptr, nullptr);
                };
                song.block();
                song.root->engine.leaveBlock();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    int got = 0;
    CPart* part = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(100);
    for (int round = 0; got < kEvents && std::chrono::steady_clock::now() < deadline; ++round) {
        song.root->idle();
        if (!part && song.lane(t)->parts.count) part = static_cast<CPart*>(song.lane(t)->parts.getAt(0));
        if (part && round % 50 == 0) {
            got = 0;
            for (CEventNode* e = part->firstEvent(); e; e = e->next) ++got;
        }
        if (t->recordRing->droppedCount() > 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    midi.join();
    stopBlocks.store(true);
    device.join();
    song.root->recording = 0;
    song.root->idle();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(t->recordRing->droppedCount(), 0u);
    int i = 0;
    int32_t last = 0;
    int64_t tick = 0;
    for (CEventNode* e = part->firstEvent(); e; e = e->next, ++i) {
        tick += e->delta;
        ASSERT_LT(i, kEvents);
        ASSERT_EQ(static_cast<CMidiEvent*>(e)->message, messageOf(i)) << i;
        ASSERT_GE(tick, last);
        last = static_cast<int32_t>(tick);
    }
    EXPECT_EQ(i, kEvents);
}

namespace {

class CTrackIdleCounter : public CComp {
public:
    explicit CTrackIdleCounter(CProject* p) : CComp(p) {}
    void idle() override { ++idles; }
    int idles = 0;
};

// An insert counting its idles on a new channel of the component.
CTrackIdleCounter* countIdlesOf(CComp* comp, CProject* root) {
    CChannel* ch = new CChannel(comp);
    comp->outputChannels.add(ch);
    CTrackIdleCounter* c = new CTrackIdleCounter(root);
    ch->inserts.add(c);
    return c;
}

}  // namespace

// The track's idle lets its arpeggiator and chord pads idle (a played pad's
// light fades, their windows refresh) and the inserts of a drum track's pad
// channels.
TEST(TrackIdle, TheArpeggiatorChordPadsAndPadInsertsIdleWithTheTrack) {
    Song song;
    CTrack* t = song.addTrack(kTrackInstrument);
    ASSERT_TRUE(t->arpeggiator && t->chord);
    CTrackIdleCounter* arp = countIdlesOf(t->arpeggiator, song.root);
    CChordProgram* chords = t->chord->currentChordProgram();
    ASSERT_NE(chords, nullptr);
    CChordPad* pad = new CChordPad;
    chords->chords.add(pad);
    pad->level.store(1.0f);
    song.seq->idle();
    EXPECT_EQ(arp->idles, 1);
    EXPECT_FLOAT_EQ(pad->level.load(), 0.85f);

    CTrack* drums = song.addTrack(kTrackDrum);
    buildDefaultDrumKit(song.seq, drums);
    ASSERT_TRUE(drums->drumLayer && drums->drumLayer->sounds.count > 0);
    CChannel* padChannel = padChannelOf(static_cast<CSound*>(drums->drumLayer->sounds.getAt(0)));
    ASSERT_NE(padChannel, nullptr);
    CTrackIdleCounter* onPad = new CTrackIdleCounter(song.root);
    padChannel->inserts.add(onPad);
    drums->idle();
    EXPECT_EQ(onPad->idles, 1);
}
