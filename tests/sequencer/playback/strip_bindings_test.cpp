// The learn strip's controllers move the published parameters of the
// plug-ins that the strip's tracks play: a controller message in, a
// parameter entry for the plug-in out of the track (and with the test
// plug-in library, its parameter's value), only on the parameter page.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/cable.h"
#include "engine/device_components.h"
#include "engine/param_ref.h"
#include "engine/undo.h"
#include "processors/vst/vst_plugin.h"
#include "song_fixture.h"
#include "test_plugin_folder.h"
#include "test_support.h"

using namespace seqtest;

namespace {

struct StripSong : Song {
    StripSong() {
        midiIn = new CMidiIn(root);
        midiIn->createPorts();
        midiIn->allocPinBuffers(frames);
        root->children.add(midiIn);
        track = addTrack(kTrackInstrument);
        track->flags |= kTrackSelected;
        plugin = new CVstPlugin(root);
        plugin->createPorts();
        plugin->allocPinBuffers(frames);
        root->children.add(plugin);
        plugin->midiCables.add(plugin->newMidiCable(plugin, track->firstMidiOutput(), plugin->firstMidiInput()));
        // Bindings 1 and 2 learned as controllers 7 and 10; the plug-in
        // publishes its parameters 3 and 0, in that order.
        root->remote[0].controller = 7;
        root->remote[1].controller = 10;
        plugin->paramRefs.add(new CParamRef(plugin, 3));
        plugin->paramRefs.add(new CParamRef(plugin, 0));
        root->stripPage.store(1);
        beforeBlock = [this] {
            midiIn->firstMidiOutput()->clear();
            for (uint32_t m : incoming) midiIn->firstMidiOutput()->add(0.0, m, midiEntryMessage, 1.0f, 0, nullptr, nullptr);
            incoming.clear();
            root->handleMidiRemote();
        };
    }
    ~StripSong() {
        root->children.remove(plugin);
        root->children.remove(midiIn);
        delete plugin;
        delete midiIn;
    }
    // The parameter entries the track sent to the plug-in in the last block.
    std::vector<std::pair<int32_t, float>> sent() {
        std::vector<std::pair<int32_t, float>> r;
        for (CMidiBufferEvent* e = track->firstMidiOutput()->first(); e; e = e->next)
            if (e->kind == midiEntryParam && e->target == plugin) r.push_back({e->index, e->value});
        return r;
    }
    CMidiIn* midiIn;
    CTrack* track;
    CVstPlugin* plugin;
    std::vector<uint32_t> incoming;
};

using Sent = std::vector<std::pair<int32_t, float>>;

}  // namespace

TEST(StripBindings, LearnedControllersMovePublishedParametersOnlyOnTheParameterPage) {
    StripSong song;
    // Binding i moves published parameter i: controller 10 the second.
    song.incoming = {packMidi(0xB0, 10, 127), packMidi(0xB0, 7, 64)};
    song.block();
    EXPECT_EQ(song.sent(), (Sent{{3, 64 / 127.0f}, {0, 1.0f}}));
    // An unbound controller and no message move nothing.
    song.incoming = {packMidi(0xB0, 11, 5)};
    song.block();
    EXPECT_EQ(song.sent(), Sent{});
    // On the mixer page nothing moves, shown strip or not.
    song.root->stripPage.store(0);
    song.incoming = {packMidi(0xB0, 7, 1)};
    song.block();
    EXPECT_EQ(song.sent(), Sent{});
    song.root->stripPage.store(1);
    // A track neither selected nor with a selected shown lane is left alone;
    // a selected shown controller lane brings it back.
    song.track->flags &= ~kTrackSelected;
    song.incoming = {packMidi(0xB0, 7, 2)};
    song.block();
    EXPECT_EQ(song.sent(), Sent{});
    CControllerLane* lane = song.paramLane(song.track, 0);
    lane->shown = 1;
    lane->flags |= 1;
    song.incoming = {packMidi(0xB0, 7, 3)};
    song.block();
    EXPECT_EQ(song.sent(), (Sent{{3, 3 / 127.0f}}));
}

TEST(StripBindings, OnlyPluginsWithPublishedParametersAndOnlyTheFirstSixteen) {
    StripSong song;
    for (int i = 2; i < 16; ++i) song.root->remote[i].controller = 20 + i;
    for (int i = 2; i < 20; ++i) song.plugin->paramRefs.add(new CParamRef(song.plugin, 100 + i));
    song.incoming = {packMidi(0xB0, 35, 9)};  // binding 16 (index 15)
    song.block();
    EXPECT_EQ(song.sent(), (Sent{{115, 9 / 127.0f}}));
    // No published parameters: nothing.
    while (song.plugin->paramRefs.count > 0) {
        CParamRef* r = static_cast<CParamRef*>(song.plugin->paramRefs.getAt(0));
        song.plugin->paramRefs.remove(r);
        delete r;
    }
    song.incoming = {packMidi(0xB0, 7, 9)};
    song.block();
    EXPECT_EQ(song.sent(), Sent{});
}

// While the song records, each value moved also waits in the plug-in's
// automation queue, which its idle records on the GUI thread.
TEST(StripBindings, WhileRecordingTheValuesQueueForThePluginsIdle) {
    StripSong song;
    song.incoming = {packMidi(0xB0, 7, 10)};
    song.block();
    CVstPlugin::CAutomation a{};
    EXPECT_FALSE(song.plugin->automationQueue.pop(&a)) << "not recording";
    song.root->recording = 1;
    song.incoming = {packMidi(0xB0, 7, 20), packMidi(0xB0, 10, 30)};
    song.block();
    song.root->recording = 0;
    ASSERT_TRUE(song.plugin->automationQueue.pop(&a));
    EXPECT_EQ(a.index, 3);
    EXPECT_FLOAT_EQ(a.value, 20 / 127.0f);
    ASSERT_TRUE(song.plugin->automationQueue.pop(&a));
    EXPECT_EQ(a.index, 0);
    EXPECT_FLOAT_EQ(a.value, 30 / 127.0f);
    EXPECT_FALSE(song.plugin->automationQueue.pop(&a));
}

// The GUI thread turns pages, publishes and removes parameters by undo
// steps (applied between blocks under the engine guard) while blocks run
// with controller messages: what a block reads is never changed under it.
TEST(StripBindings, PagesAndPublishedListsChangeWhileBlocksRun) {
    StripSong song;
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        int v = 0;
        while (!stop.load()) {
            CProjectLock lock(song.root);
            song.incoming = {packMidi(0xB0, 7, v++ & 0x7F)};
            song.block();
            for (const auto& s : song.sent()) EXPECT_TRUE(s.first == 3 || s.first >= 200);
            blocks.fetch_add(1);
        }
    });
    for (int i = 0; i < 200 || blocks.load() < 20; ++i) {
        song.root->stripPage.store(i & 1);
        CUndoAction* step = song.root->beginUndoStep(CStr("Add"), song.root, 1);
        step->recordInsert(new CParamRef(song.plugin, 200 + i), &song.plugin->paramRefs, 0);
        song.root->commitUndoStep(step, true);
        if (i % 3 == 0) song.root->undo();
    }
    stop.store(true);
    audio.join();
    EXPECT_GE(blocks.load(), 20);
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
// The test effect's parameter 0 is its gain: the controller's value
// reaches the plug-in library inside its block.
TEST(StripBindings, TheTestEffectTakesTheControllersValue) {
    TestPluginFolder folder;
    StripSong song;
    song.plugin->pluginPath = CStr(testHostPath(std::string(TONAVOQ_TEST_PLUGIN_DIR) + "/tonavoq_test_effect.dll").c_str());
    song.plugin->loadPlugin(true, false);
    ASSERT_TRUE(song.plugin->isOpen);
    song.plugin->allocPinBuffers(song.frames);
    song.plugin->setParam(0, 0.5f);
    song.incoming = {packMidi(0xB0, 10, 32)};
    song.block();
    song.plugin->prepare(song.frames);
    song.plugin->processBlock(song.frames);
    EXPECT_FLOAT_EQ(song.plugin->getParam(0), 32 / 127.0f);
    song.root->stripPage.store(0);
    song.incoming = {packMidi(0xB0, 10, 100)};
    song.block();
    song.plugin->prepare(song.frames);
    song.plugin->processBlock(song.frames);
    EXPECT_FLOAT_EQ(song.plugin->getParam(0), 32 / 127.0f);
}
#endif
