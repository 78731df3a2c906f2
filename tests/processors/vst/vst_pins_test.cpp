// The audio pins follow a plug-in's channel counts and stereo properties;
// counts beyond the pointer arrays are refused.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "processors/vst/vst_plugin.h"

namespace {

// A plug-in whose channels are stereo from the listed starts on.
struct PinPlugin {
    // Zeroed, so callbacks a test does not set stay null.
    AEffect effect{};
    std::vector<int> stereoIn, stereoOut;
    int closes = 0;
    // Answers 1 with the stereo flag for a listed channel and 0 for everything else, which leaves
    // the host to its own default for channels without properties.
    static intptr_t VSTCALL dispatch(AEffect* e, int32_t opcode, int32_t index, intptr_t, void* ptr, float) {
        PinPlugin* f = static_cast<PinPlugin*>(e->object);
        if (opcode == effClose) ++f->closes;
        if (opcode != effGetInputProperties && opcode != effGetOutputProperties) return 0;
        const std::vector<int>& starts = opcode == effGetInputProperties ? f->stereoIn : f->stereoOut;
        for (int s : starts)
            if (s == index) {
                static_cast<VstPinProperties*>(ptr)->flags = kVstPinIsStereo;
                return 1;
            }
        return 0;
    }
    PinPlugin(int inputs, int outputs) {
        effect.magic = kEffectMagic;
        effect.dispatcher = dispatch;
        // Lets the static dispatch find its object again. The plug-in must therefore stay at one
        // address and outlive the CVstPlugin that has it open.
        effect.object = this;
        effect.numInputs = inputs;
        effect.numOutputs = outputs;
    }
};

// Gives the width of each input pin in list order, so one comparison checks both the number of
// pins and their channels.
std::vector<int> inputPins(CVstPlugin* p) {
    std::vector<int> v;
    for (CAudioInPin* pin : listItems<CAudioInPin>(p->audioInputs)) v.push_back(pin->channels);
    return v;
}

std::vector<int> outputPins(CVstPlugin* p) {
    std::vector<int> v;
    for (CChannel* c : listItems<CChannel>(p->outputChannels)) v.push_back(c->channels);
    return v;
}

TEST(PluginPins, FollowTheChannelCountsAndStereoProperties) {
    struct Case {
        const char* what;
        int inputs;
        std::vector<int> stereoIn;
        std::vector<int> pins;
    } cases[] = {
        {"2 inputs without properties: one stereo pin", 2, {}, {2}},
        {"4 inputs stereo at 0 and 2: two stereo pins", 4, {0, 2}, {2, 2}},
        {"3 inputs stereo at 0: a stereo and a mono pin", 3, {0}, {2, 1}},
        {"3 inputs without properties: three mono pins", 3, {}, {1, 1, 1}},
        {"the last channel alone is never stereo", 3, {2}, {1, 1, 1}},
        {"none", 0, {}, {}},
    };
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    for (const Case& c : cases) {
        PinPlugin plugin(c.inputs, c.inputs);
        plugin.stereoIn = c.stereoIn;
        // The outputs get the same starts as the inputs, so one expected list serves both sides.
        plugin.stereoOut = c.stereoIn;
        CVstPlugin* p = new CVstPlugin(project.get());
        // Opening with true builds the pins from the plug-in's counts and properties; the tests
        // below that pass false start without them.
        ASSERT_TRUE(p->openEffect(&plugin.effect, true)) << c.what;
        EXPECT_EQ(inputPins(p), c.pins) << c.what;
        EXPECT_EQ(outputPins(p), c.pins) << c.what;
        delete p;
    }
}

TEST(PluginPins, ARebuildReusesPinsAndRetiresTheRest) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    PinPlugin plugin(4, 4);
    plugin.stereoIn = {0, 2};
    CVstPlugin* p = new CVstPlugin(project.get());
    ASSERT_TRUE(p->openEffect(&plugin.effect, true));
    CAudioInPin* first = p->firstAudioInput();
    // Channel 0 is still listed as stereo, but with a single input it has no partner. The first
    // pin narrows from two channels to one and the second pin is left over.
    plugin.effect.numInputs = 1;
    p->syncPins();
    ASSERT_EQ(p->audioInputs.count, 1);
    EXPECT_EQ(p->firstAudioInput(), first);  // reused
    EXPECT_EQ(first->channels, 1);
    EXPECT_EQ(p->retiredPins.count, 1);
    // Marked: its cables leave the graph between blocks.
    EXPECT_EQ(static_cast<CAudioInPin*>(p->retiredPins.getAt(0))->removalMark, 1);
    delete p;
}

TEST(PluginPins, MissingPinsAreAddedAfterTheStoredOnes) {
    PinPlugin plugin(4, 2);  // outlives the project, whose insert closes it
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    plugin.stereoIn = {2};
    CVstPlugin* p = new CVstPlugin(project.get());
    ASSERT_TRUE(p->openEffect(&plugin.effect, false));
    // The project brought one stereo input; channels 2 and 3 are missing.
    p->addAudioInput()->channels = 2;
    // The stored pin covers channels 0 and 1, so the search for missing ones goes on at channel 2,
    // which is listed as stereo.
    p->addMissingPins();
    EXPECT_EQ(inputPins(p), (std::vector<int>{2, 2}));
    EXPECT_EQ(outputPins(p), (std::vector<int>{1, 1}));  // added, never merged
    // A second call finds all channels covered and adds nothing.
    p->addMissingPins();
    EXPECT_EQ(inputPins(p), (std::vector<int>{2, 2}));
    delete p;

    // After a project was read, plug-ins as inserts of a channel too.
    CComp* host = new CComp(project.get());
    CChannel* channel = host->addOutputChannel();
    CVstPlugin* insert = new CVstPlugin(project.get());
    ASSERT_TRUE(insert->openEffect(&plugin.effect, false));
    channel->inserts.add(insert);
    project->children.add(host);
    addMissingPluginPins(project.get());
    // This insert had no stored pins, so all four channels were missing: 0 and 1 become mono pins,
    // 2 and 3 one stereo pin.
    EXPECT_EQ(inputPins(insert), (std::vector<int>{1, 1, 2}));
    EXPECT_EQ(outputPins(insert), (std::vector<int>{1, 1}));
}

// The pointer arrays hold 128 channels each: a plug-in asking for more is
// not opened (and is let go again).
TEST(PluginPins, MoreThan128ChannelsAreRefused) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    // The first count past the limit and the largest one allowed.
    for (int inputs : {129, 128}) {
        PinPlugin plugin(inputs, 2);
        CVstPlugin* p = new CVstPlugin(project.get());
        const bool opened = p->openEffect(&plugin.effect, true);
        EXPECT_EQ(opened, inputs <= CVstPlugin::kMaxChannels) << inputs;
        // Checked before the delete below, so the one close counted for a refused plug-in comes
        // from openEffect itself.
        EXPECT_EQ(plugin.closes, opened ? 0 : 1) << inputs;
        if (opened) {
            int channels = 0;
            // Added up over the pins, because a pin may carry one channel or two.
            for (int c : inputPins(p)) channels += c;
            EXPECT_EQ(channels, 128);
        }
        delete p;
    }
    // No inputs here, so the refusal can only come from the output count.
    PinPlugin outputs(0, 200);
    CVstPlugin* p = new CVstPlugin(project.get());
    EXPECT_FALSE(p->openEffect(&outputs.effect, true));
    delete p;
}

// A plug-in that grows past the arrays after opening is no longer called.
TEST(PluginPins, APluginThatGrowsPastTheArraysIsNotCalled) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    // Static, because a lambda that captures nothing is needed to fill the plain function pointer.
    // It is reset below since it would keep its value if the test ran again in the same process.
    static int calls = 0;
    calls = 0;
    PinPlugin plugin(2, 2);
    plugin.effect.flags = effFlagsCanReplacing;
    plugin.effect.processReplacing = [](AEffect*, float**, float**, int32_t) { ++calls; };
    CVstPlugin* p = new CVstPlugin(project.get());
    ASSERT_TRUE(p->openEffect(&plugin.effect, true));
    p->allocPinBuffers(project->blockSize);
    p->prepare(64);
    p->processBlock(64);
    EXPECT_EQ(calls, 1);
    // Changed behind the host's back, without syncPins: the counts have to be checked again for
    // each block, not only at opening.
    plugin.effect.numOutputs = 300;
    p->prepare(64);
    p->processBlock(64);
    EXPECT_EQ(calls, 1);
    // Fewer pins than channels: the rest read silence and write aside.
    plugin.effect.numOutputs = 6;
    // Both counts fit the arrays again, so calls resume, while the pins still match the two
    // channels from opening. Input 4 and output 5 are the last channels and have no pin behind
    // them.
    plugin.effect.numInputs = 5;
    p->prepare(64);
    p->processBlock(64);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(p->inputPointers[4], p->silentInput);
    EXPECT_EQ(p->outputPointers[5], p->discardOutput);
    delete p;
}

}  // namespace
