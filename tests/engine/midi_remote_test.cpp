#include <gtest/gtest.h>

#include "engine/controller_map.h"
#include "engine/metronome.h"
#include "engine/midi_message.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A project with a MIDI In whose output pin the test fills, as the engine
// callback would, before the remote control runs.
struct RemoteRig {
    RemoteRig() : p(newProject(true, 64)) {
        in = addChild(p, new CMidiIn(p));
        in->createPorts();
    }
    ~RemoteRig() { delete p; }
    CMidiBufferEvent* send(uint32_t message) {
        CMidiBuffer* pin = in->firstMidiOutput();
        pin->clear();
        CMidiBufferEvent* e = pin->addMessage(0, message);
        p->handleMidiRemote();
        return e;
    }
    CProject* p;
    CMidiIn* in;
};

uint32_t cc(int number, int value) { return packMidi(0xB0, number, value); }

enum { remotePlay, remoteStop, remoteRewind, remoteRecord, remoteTempo };

}  // namespace

TEST(MidiRemote, TempoControllerSetsTwiceItsValue) {
    RemoteRig rig;
    rig.p->learnedControllers[remoteTempo] = 20;
    rig.send(cc(20, 60));
    EXPECT_FLOAT_EQ(rig.p->setTempoValue, 120.0f);
    rig.send(cc(20, 127));
    EXPECT_FLOAT_EQ(rig.p->setTempoValue, 250.0f);  // limited
    EXPECT_EQ(rig.p->lastController, static_cast<int32_t>(cc(20, 127)));
}

// A Record controller sending 127 on press and 0 on release records only
// while it is held. The press is the record button's, carried out by the
// next idle (it makes take files), never inside the block.
TEST(MidiRemote, RecordControllerRecordsWhileHeld) {
    RemoteRig rig;
    rig.p->learnedControllers[remoteRecord] = 30;
    rig.p->learnedControllers[remotePlay] = 31;
    rig.p->learnedControllers[remoteStop] = 32;
    rig.send(cc(31, 127));
    EXPECT_EQ(rig.p->playing, 1);
    rig.send(cc(30, 127));
    EXPECT_EQ(rig.p->recording, 0);
    rig.send(cc(30, 127));  // still held: one press
    rig.p->idle();
    EXPECT_EQ(rig.p->recording, 1);
    rig.send(cc(30, 127));
    rig.p->idle();
    EXPECT_EQ(rig.p->recording, 1);
    rig.send(cc(30, 0));
    rig.p->idle();
    EXPECT_EQ(rig.p->recording, 0);
    // Pressed and released between two idles: nothing to do.
    rig.send(cc(30, 127));
    rig.send(cc(30, 0));
    rig.p->idle();
    EXPECT_EQ(rig.p->recording, 0);
    rig.send(cc(32, 0));  // a release does not stop
    EXPECT_EQ(rig.p->playing, 1);
    rig.send(cc(32, 64));
    EXPECT_EQ(rig.p->playing, 0);
}

TEST(MidiRemote, LearningFillsTheBindingsAndConsumesTheControllers) {
    RemoteRig rig;
    CProject* p = rig.p;
    p->remoteLearn = true;
    p->remoteLearnSlot = 0;
    for (CRemoteBinding& b : p->remote) b.controller = -2;
    p->changeFlags = 0;
    CMidiBufferEvent* e = rig.send(cc(7, 100));
    EXPECT_EQ(e->kind, midiEntryConsumed);
    EXPECT_EQ(p->remote[0].controller, 7);
    EXPECT_EQ(p->remoteLearnSlot, 1);
    EXPECT_EQ(p->changeFlags.load() & 0x4000001, 0x4000001);
    // Learned: the next value of 7 moves binding 0.
    e = rig.send(cc(7, 33));
    EXPECT_EQ(e->kind, midiEntryConsumed);
    EXPECT_EQ(p->remote[0].changed, 1);
    EXPECT_EQ(p->remote[0].value, 33);
    EXPECT_EQ(p->remoteLearnSlot, 1);
    // All 16 taken: a further controller is not learned.
    p->remoteLearnSlot = 16;
    e = rig.send(cc(8, 1));
    EXPECT_EQ(e->kind, midiEntryMessage);
    // The changed bytes last one block.
    rig.send(cc(9, 1));
    EXPECT_EQ(p->remote[0].changed, 0);
}

TEST(MidiRemote, ATransportControllerWaitingToBeLearnedTakesTheNext) {
    RemoteRig rig;
    rig.p->learnedControllers[remoteRewind] = -2;
    rig.send(cc(44, 0));
    EXPECT_EQ(rig.p->learnedControllers[remoteRewind], 44);
    EXPECT_EQ(rig.p->transportLearned, 1);
}

TEST(MidiRemote, AControllerMapFeedsItsTargetsMidiInput) {
    RemoteRig rig;
    CProject* p = rig.p;
    CTestSource* synth = addChild(p, new CTestSource(p, 440));
    CControllerMap* map = new CControllerMap;
    p->controllerMaps.add(map);
    CControllerMapping* m = new CControllerMapping;
    m->owner = synth;
    m->target = synth;
    m->controller = 74;
    m->paramIndex = 3;
    m->rangeMin = 27;
    m->rangeMax = 127;
    map->mappings.add(m);
    synth->firstMidiInput()->clear();
    CMidiBufferEvent* e = rig.send(cc(74, 127));
    EXPECT_EQ(e->kind, midiEntryConsumed);
    CMidiBufferEvent* param = synth->firstMidiInput()->first();
    ASSERT_NE(param, nullptr);
    EXPECT_EQ(param->kind, midiEntryParam);
    EXPECT_EQ(param->index, 3);
    EXPECT_EQ(param->target, static_cast<void*>(synth));
    EXPECT_FLOAT_EQ(param->value, 1.0f);  // (27 + 100 x 127 / 127) / 127
    EXPECT_EQ(m->touched, 1);
    // The same value again is not sent again.
    synth->firstMidiInput()->clear();
    rig.send(cc(74, 127));
    EXPECT_EQ(synth->firstMidiInput()->count, 0);
    // A mapping in learn state takes the controller instead.
    m->learn = 1;
    rig.send(cc(75, 5));
    EXPECT_EQ(m->controller, 75);
    EXPECT_EQ(m->learn, 0);
}

TEST(MidiRemote, ProgramChangeGoesToTheFileMapAndWaitForNoteToTheMetronome) {
    RemoteRig rig;
    CProject* p = rig.p;
    static int chosen = -1;
    p->fileMapProgramHook = [](CProject*, int program) { chosen = program; };
    rig.send(packMidi(0xC0, 5, 0));
    EXPECT_EQ(chosen, -1);  // no file mapper window
    p->fileMapperWindow = reinterpret_cast<CWindow*>(p);  // any window will do
    rig.send(packMidi(0xC0, 5, 0));
    EXPECT_EQ(chosen, 5);
    p->fileMapperWindow = nullptr;

    p->metronome->enabled = 1;
    p->metronome->waitForNote = 1;
    p->recording = 1;
    rig.send(packMidi(0x90, 60, 100));
    EXPECT_EQ(p->metronome->noteArrived, 0);
    rig.send(packMidi(0x90, 60, 0));
    EXPECT_EQ(p->metronome->noteArrived, 1);
}
