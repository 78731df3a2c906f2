// The host callback: its table of requests, the time record, the plug-in's
// MIDI output and automation, and changed channel counts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/midi_buffer.h"
#include "engine/param_ref.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "processors/vst/host_callback.h"
#include "processors/vst/vst_plugin.h"
#include "vst_test_rig.h"

namespace {

// A plug-in of the test's own: an AEffect with the given dispatcher and
// processing, opened on a component.
struct FakePlugin {
    AEffect effect{};
    static intptr_t VSTCALL dispatch(AEffect* e, int32_t opcode, int32_t index, intptr_t value, void* ptr, float) {
        FakePlugin* f = static_cast<FakePlugin*>(e->object);
        f->opcodes.push_back(opcode);
        return 0;
    }
    FakePlugin() {
        effect.magic = kEffectMagic;
        effect.dispatcher = dispatch;
        effect.object = this;
        effect.numParams = 4;
        effect.numOutputs = 2;
        effect.flags = effFlagsCanReplacing;
    }
    std::vector<int32_t> opcodes;
};

// A transport source with a loop, standing for a sequencer that feeds the
// component.
class LoopSource : public CComp {
public:
    explicit LoopSource(CProject* p) : CComp(p) { type = compSequencer; }
    double transportValue(int k) override {
        switch (k) {
        case 5: return position;
        case 2: return loop ? 1.0 : 0.0;
        case 3: return 1920.0;
        case 4: return 7680.0;
        default: return 0.0;
        }
    }
    double position = 0.0;
    bool loop = true;
};

class HostCallback : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(new CProject(nullptr, true));
        plugin = new CVstPlugin(project.get());
        plugin->pluginFolder = "C:\\Plugins\\";
        plugin->createPorts();
        ASSERT_TRUE(plugin->openEffect(&fake.effect, true));
        fake.opcodes.clear();
    }
    void TearDown() override { delete plugin; }
    intptr_t call(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return vstHostCallback(&fake.effect, opcode, index, value, ptr, opt);
    }
    const VstTimeInfo* time(int32_t mask) { return reinterpret_cast<const VstTimeInfo*>(call(audioMasterGetTime, 0, mask)); }

    FakePlugin fake;
    std::unique_ptr<CProject> project;
    CVstPlugin* plugin = nullptr;
};

TEST_F(HostCallback, AnswersItsTableOfRequests) {
    char text[64];
    EXPECT_EQ(vstHostCallback(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2300);
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(vstHostCallback(nullptr, audioMasterGetVendorString, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "QV Software");
    EXPECT_EQ(vstHostCallback(nullptr, audioMasterGetProductString, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "tonavoQV");
    // Requests that need the component: none without an AEffect, or before
    // the loader stored the component in it.
    EXPECT_EQ(vstHostCallback(nullptr, audioMasterGetTime, 0, 0, nullptr, 0.0f), 0);
    AEffect bare{};
    EXPECT_EQ(vstHostCallback(&bare, audioMasterGetTime, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(vstHostCallback(&bare, audioMasterIOChanged, 0, 0, nullptr, 0.0f), 0);

    project->tempo = 120.7f;
    EXPECT_EQ(call(audioMasterTempoAt, 0, 12345), 1200000);
    EXPECT_STREQ(reinterpret_cast<const char*>(call(audioMasterGetDirectory)), "C:\\Plugins\\");
    // On the thread that runs the idle, an editor idle is served at once.
    plugin->idle();
    fake.opcodes.clear();
    EXPECT_EQ(call(audioMasterIdle), 0);
    EXPECT_EQ(fake.opcodes, std::vector<int32_t>{effEditIdle});
    EXPECT_EQ(call(audioMasterSizeWindow, 400, 300), 1);  // no window: ignored
    for (int32_t unknown : {2, 4, 6, 9, 11, 12, 14, 16, 23, 42, 100, -1}) EXPECT_EQ(call(unknown), 0) << unknown;
}

TEST_F(HostCallback, CanDoMatchesOnlyTheFiveCapabilitiesExactly) {
    struct Case {
        const char* text;
        intptr_t answer;
    } cases[] = {
        {"sizeWindow", 1},       {"sendVstMidiEvent", 1}, {"receiveVstMidiEvent", 1},
        {"acceptIOChanges", 1},  {"sendVstTimeInfo", 1},  {"sendVstTimeInfo ", 0},
        {"SizeWindow", 0},       {"sizeWindo", 0},        {"receiveVstEvents", 0},
        {"offline", 0},          {"", 0},
    };
    for (const Case& c : cases) {
        char text[64];
        std::strcpy(text, c.text);
        EXPECT_EQ(vstHostCallback(nullptr, audioMasterCanDo, 0, 0, text, 0.0f), c.answer) << c.text;
    }
    EXPECT_EQ(vstHostCallback(nullptr, audioMasterCanDo, 0, 0, nullptr, 0.0f), 0);
}

TEST_F(HostCallback, TheTimeRecordFollowsTheTransport) {
    project->sampleRate = 44100.0f;
    project->tempo = 140.0f;
    project->sampleCounter = 88200;
    project->position = 1440.0;  // a quarter and a half
    const VstTimeInfo* t = time(kVstPpqPosValid | kVstBarsValid);
    ASSERT_EQ(t, &plugin->timeInfo);
    EXPECT_EQ(t->samplePos, 88200.0);
    EXPECT_EQ(t->sampleRate, 44100.0);
    EXPECT_EQ(t->nanoSeconds, 0.0);
    EXPECT_DOUBLE_EQ(t->ppqPos, 1.5);
    EXPECT_DOUBLE_EQ(t->barStartPos, 2.0);
    EXPECT_DOUBLE_EQ(t->tempo, 140.0);
    EXPECT_EQ(t->timeSigNumerator, 4);
    EXPECT_EQ(t->timeSigDenominator, 4);
    EXPECT_EQ(t->smpteFrameRate, 1);
    EXPECT_EQ(t->samplesToNextClock, 1);
    EXPECT_EQ(t->flags, kVstTempoValid | kVstPpqPosValid | kVstBarsValid);

    // 2.5 quarters round to even; a mask of 0 leaves the fields as they
    // were and sets only the tempo flag (and the transport's).
    project->position = 2400.0;
    EXPECT_DOUBLE_EQ(time(kVstBarsValid)->barStartPos, 2.0);
    project->position = 3360.0;  // 3.5 quarters round to 4
    EXPECT_DOUBLE_EQ(time(kVstBarsValid)->barStartPos, 4.0);
    project->position = 4800.0;
    t = time(0);
    EXPECT_DOUBLE_EQ(t->ppqPos, 1.5);
    EXPECT_DOUBLE_EQ(t->barStartPos, 4.0);
    EXPECT_EQ(t->flags, kVstTempoValid);

    project->playing = 1;
    project->transportPulse = 1;
    EXPECT_EQ(time(0)->flags, kVstTempoValid | kVstTransportPlaying | kVstTransportChanged);
    project->transportPulse = 0;
    EXPECT_EQ(time(0)->flags, kVstTempoValid | kVstTransportPlaying);
    project->playing = 0;

    // A feeding sequencer is the source, with its loop.
    LoopSource source(project.get());
    source.position = 960.0;
    plugin->feedingSequencer = &source;
    t = time(kVstPpqPosValid);
    EXPECT_DOUBLE_EQ(t->ppqPos, 1.0);
    EXPECT_DOUBLE_EQ(t->cycleStartPos, 2.0);
    EXPECT_DOUBLE_EQ(t->cycleEndPos, 8.0);
    EXPECT_EQ(t->flags, kVstTempoValid | kVstPpqPosValid | kVstTransportCycleActive | kVstCyclePosValid);
    source.loop = false;
    EXPECT_EQ(time(0)->flags, kVstTempoValid);
    plugin->feedingSequencer = nullptr;
}

TEST_F(HostCallback, MidiFromOutsideTheProcessingIsNotStored) {
    VstMidiEvent note{};
    note.type = kVstMidiType;
    note.byteSize = sizeof note;
    note.deltaFrames = 100;
    note.midiData[0] = static_cast<char>(0x90);
    note.midiData[1] = 60;
    note.midiData[2] = 100;
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&note);
    // No MIDI output pin: 1, nothing stored.
    ASSERT_EQ(plugin->midiOutputs.count, 0);
    EXPECT_EQ(call(audioMasterProcessEvents, 0, 0, &list), 1);
    // With a pin, but called from no processing of this plug-in.
    CMidiBuffer* out = plugin->addMidiOutput();
    EXPECT_EQ(call(audioMasterProcessEvents, 0, 0, &list), 1);
    EXPECT_EQ(out->count, 0);
}

TEST_F(HostCallback, ChangedChannelsSilenceTheBlocksUntilIdleRebuildsThePins) {
    plugin->allocPinBuffers(project->blockSize);
    ASSERT_EQ(plugin->outputChannels.count, 1);
    EXPECT_EQ(call(audioMasterIOChanged), 1);
    EXPECT_EQ(plugin->ioChanged.load(), 1);
    fake.effect.numOutputs = 4;
    fake.effect.numInputs = 1;
    plugin->prepare(64);
    plugin->processBlock(64);
    EXPECT_EQ(plugin->ioChanged.load(), 2);
    EXPECT_FALSE(plugin->blockDone());
    plugin->prepare(64);
    plugin->processBlock(64);
    EXPECT_FALSE(plugin->blockDone());
    plugin->idle();
    EXPECT_EQ(plugin->ioChanged.load(), 0);
    EXPECT_EQ(plugin->outputChannels.count, 4);  // no stereo properties: mono channels
    EXPECT_EQ(plugin->audioInputs.count, 1);
    EXPECT_TRUE(project->changeFlags.load() & changeStructure);
    plugin->prepare(64);
    plugin->processBlock(64);
    EXPECT_TRUE(plugin->blockDone());
}

// Automation from the plug-in's editor (the GUI thread): outside the
// control-edit mode it goes to the project's parameter hook; in it, the
// parameter is published once, as one undo step.
TEST_F(HostCallback, AutomationReachesTheParameterHookOrPublishesTheParameter) {
    struct Touch {
        CBase* object;
        int index;
        float value;
    };
    static std::vector<Touch> touches;
    touches.clear();
    project->parameterHook = [](CProject*, CBase* o, int i, float v) { touches.push_back(Touch{o, i, v}); };
    plugin->idle();  // the GUI thread is the one that runs idle
    EXPECT_EQ(call(audioMasterAutomate, 2, 0, nullptr, 0.75f), 0);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].object, plugin);
    EXPECT_EQ(touches[0].index, 2);
    EXPECT_EQ(touches[0].value, 0.75f);
    EXPECT_TRUE(project->modified);

    project->paramEditMode = true;
    call(audioMasterAutomate, 3, 0, nullptr, 0.5f);
    call(audioMasterAutomate, 3, 0, nullptr, 0.25f);
    EXPECT_EQ(touches.size(), 1u);
    ASSERT_EQ(plugin->paramRefs.count, 1);
    EXPECT_EQ(static_cast<CParamRef*>(plugin->paramRefs.getAt(0))->index, 3);
    EXPECT_EQ(project->undoList.count, 1);
    EXPECT_EQ(project->undoName(), "Add");
    project->parameterHook = nullptr;
}

// A plug-in that reports automation from its processing must not make the
// audio thread wait for the command queue it runs itself: the report waits
// for the GUI thread's next idle.
TEST_F(HostCallback, AutomationFromTheProcessingIsHandedToTheNextIdle) {
    fake.effect.processReplacing = [](AEffect* e, float**, float**, int32_t) {
        vstHostCallback(e, audioMasterAutomate, 1, 0, nullptr, 0.5f);
    };
    plugin->allocPinBuffers(project->blockSize);
    project->paramEditMode = true;
    plugin->idle();
    plugin->prepare(64);
    plugin->processBlock(64);
    EXPECT_EQ(plugin->paramRefs.count, 0);
    EXPECT_EQ(project->undoList.count, 0);
    plugin->idle();
    ASSERT_EQ(plugin->paramRefs.count, 1);
    EXPECT_EQ(static_cast<CParamRef*>(plugin->paramRefs.getAt(0))->index, 1);
}

}  // namespace
