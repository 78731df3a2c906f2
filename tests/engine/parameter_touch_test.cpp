// The one entry of parameter changes: MIDI learn of the controller maps
// (mappings made in one step, touched again re-armed), the owners of
// insert targets, the value law, and automation recording.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/channel.h"
#include "engine/controller_map.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/engine_links.h"
#include "engine/midi_message.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A stand-in sequencer that keeps what it is asked to record.
class CRecorderComp : public CComp {
public:
    explicit CRecorderComp(CProject* p) : CComp(p) { type = compSequencer; }
    struct Call {
        CBase* target;
        int index;
        float value;
    };
    void recordAutomation(CBase* target, int index, float value) override { calls.push_back({target, index, value}); }
    std::vector<Call> calls;
};

struct LearnRig {
    LearnRig() : p(newProject(true, 64)) {
        synth = addChild(p, new CTestSource(p, 440));
        p->controllerMaps.add(new CControllerMap);
    }
    ~LearnRig() { delete p; }
    CControllerMap* map() { return p->currentMap(); }
    CProject* p;
    CTestSource* synth;
};

}  // namespace

TEST(ParameterTouch, OneFaderLearnedTwiceMakesOneMappingAndReArmsItsController) {
    LearnRig rig;
    CProject* p = rig.p;
    CChannel* fader = rig.synth->firstOutputChannel();
    p->parameterTouched(fader, 0, 0.5f);  // learn off: nothing
    EXPECT_EQ(rig.map()->mappings.count, 0);
    p->mapLearn = 1;
    p->changeFlags = 0;
    p->parameterTouched(fader, 0, 0.5f);
    ASSERT_EQ(rig.map()->mappings.count, 1);
    CControllerMapping* m = static_cast<CControllerMapping*>(rig.map()->mappings.getAt(0));
    EXPECT_EQ(m->target, fader);
    EXPECT_EQ(m->owner, rig.synth);
    EXPECT_EQ(m->secondOwner, nullptr);
    EXPECT_EQ(m->paramIndex, 0);
    EXPECT_EQ(m->learn.load(), 1);
    EXPECT_STREQ(p->undoName().text(), "Add");
    EXPECT_NE(p->changeFlags.load() & changeControllerMaps, 0);
    m->learn.store(0);  // the audio thread took a controller
    p->parameterTouched(fader, 0, 0.7f);
    EXPECT_EQ(rig.map()->mappings.count, 1);
    EXPECT_EQ(m->learn.load(), 1);
    // Another parameter of the same target is a mapping of its own.
    p->parameterTouched(fader, 1, 0.0f);
    EXPECT_EQ(rig.map()->mappings.count, 2);
    p->undo();
    EXPECT_EQ(rig.map()->mappings.count, 1);
}

TEST(ParameterTouch, WithoutAMapLearningDoesNothing) {
    LearnRig rig;
    CProject* p = rig.p;
    delete static_cast<CControllerMap*>(p->controllerMaps.getAt(0));
    p->controllerMaps.clear();
    p->mapLearn = 1;
    p->parameterTouched(rig.synth, 2, 0.5f);
    EXPECT_STREQ(p->undoName().text(), "");
}

TEST(ParameterTouch, AnInsertsPowerMapsWithTheChannelsOwnerAndTheChannel) {
    LearnRig rig;
    CProject* p = rig.p;
    CChannel* ch = rig.synth->firstOutputChannel();
    CComp* insert = new CComp(p);
    ch->inserts.add(insert);
    CGroup* bus = addBus(p);
    p->mapLearn = 1;
    p->parameterTouched(insert, -1, 1.0f);
    ASSERT_EQ(rig.map()->mappings.count, 1);
    CControllerMapping* m = static_cast<CControllerMapping*>(rig.map()->mappings.getAt(0));
    EXPECT_EQ(m->target, insert);
    EXPECT_EQ(m->owner, rig.synth);
    EXPECT_EQ(m->secondOwner, ch);
    EXPECT_EQ(m->paramIndex, -1);
    // A send of a bus channel: the bus owns it.
    CChannel* busChannel = bus->firstOutputChannel();
    ASSERT_NE(busChannel, nullptr);
    CSend* send = busChannel->sends[3];
    ASSERT_NE(send, nullptr);
    p->parameterTouched(send, 0, 0.2f);
    ASSERT_EQ(rig.map()->mappings.count, 2);
    m = static_cast<CControllerMapping*>(rig.map()->mappings.getAt(1));
    EXPECT_EQ(m->owner, bus);
    EXPECT_EQ(m->secondOwner, busChannel);
}

TEST(ParameterTouch, AControllerValueMapsThroughTheRangeInvertedToo) {
    CControllerMapping m;
    struct Case {
        int min, max, value;
        float expected;
    } cases[] = {
        {0, 127, 0, 0.0f},     {0, 127, 127, 1.0f},         {0, 127, 64, 64.0f / 127.0f},
        {20, 100, 127, 100.0f / 127.0f}, {20, 100, 0, 20.0f / 127.0f},
        {100, 20, 0, 100.0f / 127.0f},   {100, 20, 127, 20.0f / 127.0f},  // inverted
    };
    for (const Case& c : cases) {
        m.rangeMin = c.min;
        m.rangeMax = c.max;
        EXPECT_FLOAT_EQ(m.valueOf(c.value), c.expected) << c.min << ".." << c.max << " at " << c.value;
    }
}

TEST(ParameterTouch, WhileRecordingChangesGoToTheSequencersRecorder) {
    LearnRig rig;
    CProject* p = rig.p;
    CRecorderComp* seq = addChild(p, new CRecorderComp(p));
    CChannel* fader = rig.synth->firstOutputChannel();
    p->parameterTouched(rig.synth, 4, 0.25f);  // not recording: nothing
    EXPECT_TRUE(seq->calls.empty());
    p->recording = 1;
    p->parameterTouched(rig.synth, 4, 0.25f);
    p->parameterTouched(fader, 1, -0.5f);
    ASSERT_EQ(seq->calls.size(), 2u);
    EXPECT_EQ(seq->calls[0].target, rig.synth);
    EXPECT_EQ(seq->calls[0].index, 4);
    EXPECT_FLOAT_EQ(seq->calls[0].value, 0.25f);
    EXPECT_EQ(seq->calls[1].target, fader);
    // Learning takes precedence over recording.
    p->mapLearn = 1;
    p->parameterTouched(rig.synth, 4, 0.5f);
    EXPECT_EQ(seq->calls.size(), 2u);
    p->recording = 0;
}

TEST(ParameterTouch, KeyCommandsAreFoundByTheirExactName) {
    LearnRig rig;
    CProject* p = rig.p;
    p->keyCommands.add(new CKeyCommand("play", "Play", ' ', 0, 0));
    p->keyCommands.add(new CKeyCommand("stop", "Stop", 0, 0, 0));
    p->keyCommands.add(new CKeyCommand("play", "Play again", 0, 0, 0));
    ASSERT_NE(p->findCommand("play"), nullptr);
    EXPECT_EQ(p->findCommand("play")->caption, CStr("Play"));
    EXPECT_EQ(p->findCommand("Play"), nullptr);
    EXPECT_EQ(p->findCommand("sto"), nullptr);
}

// Controllers arrive on another thread (the remote step of each block,
// under the engine guard) while this thread learns mappings in steps, asks
// for learning again and reads what the map window polls.
TEST(ParameterTouch, LearningWhileControllersArriveOnTheAudioThread) {
    LearnRig rig;
    CProject* p = rig.p;
    CMidiIn* in = addChild(p, new CMidiIn(p));
    in->createPorts();
    CChannel* fader = rig.synth->firstOutputChannel();
    p->mapLearn = 1;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        for (int n = 0; !stop.load(); ++n) {
            {
                CEngineLock lock(p->engine);
                CMidiBuffer* pin = in->firstMidiOutput();
                pin->clear();
                pin->addMessage(0, packMidi(0xB0, 20 + n % 4, n % 128));
                p->handleMidiRemote();
            }
            blocks.fetch_add(1);
            std::this_thread::yield();
        }
    });
    int64_t seen = 0;
    for (int i = 0; i < 200; ++i) {
        p->parameterTouched(fader, i % 19, 0.5f);
        if (i % 7 == 0) p->undo();
        for (CControllerMapping* m : listItems<CControllerMapping>(p->currentMap()->mappings))
            seen += m->controller.load() + m->lastValue.load() + m->touched.load() + m->learn.load();
    }
    while (blocks.load() < 100) std::this_thread::yield();
    stop.store(true);
    audio.join();
    // The audio side took learn requests: some mapping holds a controller sent.
    int learned = 0;
    for (CControllerMapping* m : listItems<CControllerMapping>(p->currentMap()->mappings))
        learned += m->controller.load() >= 20 && m->controller.load() <= 23;
    EXPECT_GT(learned, 0);
    EXPECT_GT(seen, -1000000);  // read as the window reads, while blocks write
}
