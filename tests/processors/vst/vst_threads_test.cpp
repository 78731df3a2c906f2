// The plug-in component's hand-offs between the audio thread and the GUI
// thread, run against each other (also under ThreadSanitizer): automation
// a plug-in reports from its processing reaches the GUI thread's idle, and
// new channel counts rebuild the pins only while no block runs.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "processors/vst/host_callback.h"
#include "processors/vst/vst_plugin.h"

namespace {

constexpr int kFrames = 64;
constexpr int kBlocks = 3000;

// Reports a parameter change every call and new channel counts every 97th.
struct BusyPlugin {
    AEffect effect{};
    int calls = 0;  // audio thread only
    BusyPlugin() {
        effect.magic = kEffectMagic;
        effect.numInputs = 2;
        effect.numOutputs = 2;
        effect.flags = effFlagsCanReplacing;
        effect.object = this;
        effect.processReplacing = [](AEffect* e, float** in, float** out, int32_t n) {
            BusyPlugin* p = static_cast<BusyPlugin*>(e->object);
            ++p->calls;
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < n; ++i) out[c][i] = in[c][i];
            vstHostCallback(e, audioMasterAutomate, p->calls % 4, 0, nullptr, 0.5f);
            if (p->calls % 97 == 0) {
                e->numOutputs = e->numOutputs == 2 ? 4 : 2;
                vstHostCallback(e, audioMasterIOChanged, 0, 0, nullptr, 0.0f);
            }
        };
    }
};

int touches = 0;  // GUI thread only

TEST(PluginThreads, ReportsFromTheAudioThreadReachTheGuiThreadWithoutRaces) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    project->setBlockSize(kFrames);
    touches = 0;
    project->parameterHook = [](CProject*, CBase*, int, float) { ++touches; };
    BusyPlugin busy;
    CVstPlugin* plugin = new CVstPlugin(project.get());
    plugin->createPorts();
    ASSERT_TRUE(plugin->openEffect(&busy.effect, true));
    plugin->allocPinBuffers(kFrames);
    plugin->place = placeChild;

    std::atomic<bool> done{false};
    std::atomic<int> silent{0};
    // The audio thread, as the engine callback runs a block: holding the
    // engine guard.
    std::thread audio([&] {
        for (int b = 0; b < kBlocks;) {
            if (!project->engine.enterBlock(1000)) {
                std::this_thread::yield();
                continue;
            }
            plugin->prepare(kFrames);
            if (CAudioInPin* in = plugin->firstAudioInput())
                for (int i = 0; i < kFrames; ++i) in->bufferL[i] = in->bufferR[i] = 0.25f;
            plugin->processBlock(kFrames);
            if (!plugin->blockDone()) silent.fetch_add(1);
            project->engine.leaveBlock();
            ++b;
        }
        done.store(true);
    });
    plugin->idle();
    while (!done.load()) {
        plugin->idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    audio.join();
    // A report in the last block waits for one more block, then idle.
    plugin->prepare(kFrames);
    plugin->processBlock(kFrames);
    plugin->idle();

    // Every report was handled on this thread, or counted as dropped.
    EXPECT_EQ(touches + plugin->automationDropped.load(), busy.calls);
    EXPECT_GT(touches, 0);
    // Blocks after a report stayed silent until a rebuild; the pins follow
    // the last counts.
    EXPECT_GT(silent.load(), 0);
    EXPECT_EQ(plugin->ioChanged.load(), 0);
    int channels = 0;
    for (CChannel* c : listItems<CChannel>(plugin->outputChannels)) channels += c->channels;
    EXPECT_EQ(channels, busy.effect.numOutputs);
    project->parameterHook = nullptr;
    delete plugin;
}

}  // namespace
