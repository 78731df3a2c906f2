// The plug-in component's hand-offs between the audio thread and the GUI
// thread, run against each other (also under ThreadSanitizer): automation
// a plug-in reports from its processing reaches the GUI thread's idle, new
// channel counts rebuild the pins only while no block runs, and the editor
// sizes and idles it asks for from there are served by the GUI idle.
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
    // A report in the last block waits for one more block, then idle; that
    // block may itself report new counts (every 97th call), so a second
    // round is allowed.
    for (int round = 0; round < 3; ++round) {
        plugin->prepare(kFrames);
        plugin->processBlock(kFrames);
        plugin->idle();
        if (plugin->ioChanged.load() == 0) break;
    }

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

// Asks for an editor size and an editor idle on every processing call, as a
// plug-in that follows its sound in its editor may.
struct AskingPlugin {
    AEffect effect{};
    int calls = 0;  // audio thread only
    std::thread::id gui;
    std::atomic<int> editIdles{0};
    std::atomic<int> editIdlesOffGui{0};
    AskingPlugin() : gui(std::this_thread::get_id()) {
        effect.magic = kEffectMagic;
        effect.numInputs = 2;
        effect.numOutputs = 2;
        effect.flags = effFlagsCanReplacing;
        effect.object = this;
        effect.dispatcher = [](AEffect* e, int32_t opcode, int32_t, intptr_t, void*, float) -> intptr_t {
            AskingPlugin* p = static_cast<AskingPlugin*>(e->object);
            if (opcode == effEditIdle) {
                p->editIdles.fetch_add(1);
                if (std::this_thread::get_id() != p->gui) p->editIdlesOffGui.fetch_add(1);
            }
            return 0;
        };
        effect.processReplacing = [](AEffect* e, float** in, float** out, int32_t n) {
            AskingPlugin* p = static_cast<AskingPlugin*>(e->object);
            ++p->calls;
            for (int c = 0; c < 2; ++c)
                for (int32_t i = 0; i < n; ++i) out[c][i] = in[c][i];
            vstHostCallback(e, audioMasterSizeWindow, askedWidth(p->calls), askedHeight(p->calls), nullptr, 0.0f);
            vstHostCallback(e, audioMasterIdle, 0, 0, nullptr, 0.0f);
        };
    }
    static int askedWidth(int call) { return 200 + call % 300; }
    static int askedHeight(int call) { return 100 + call % 200; }
};

// The window hook, called on the GUI thread only when all is well.
struct EditorSizes {
    std::thread::id gui;
    int sized = 0;
    int width = 0, height = 0;
    std::atomic<int> offGui{0};
};
EditorSizes editorSizes;

TEST(PluginThreads, EditorSizesAndIdlesAskedFromTheAudioThreadAreServedByTheGuiIdle) {
    std::unique_ptr<CProject> project(new CProject(nullptr, true));
    project->setBlockSize(kFrames);
    editorSizes.gui = std::this_thread::get_id();
    CVstPlugin::editorResizer = [](CVstPlugin*, int width, int height) {
        if (std::this_thread::get_id() != editorSizes.gui) {
            editorSizes.offGui.fetch_add(1);
            return;
        }
        ++editorSizes.sized;
        editorSizes.width = width;
        editorSizes.height = height;
    };
    AskingPlugin asking;
    CVstPlugin* plugin = new CVstPlugin(project.get());
    plugin->createPorts();
    ASSERT_TRUE(plugin->openEffect(&asking.effect, true));
    plugin->allocPinBuffers(kFrames);
    plugin->place = placeChild;

    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int b = 0; b < kBlocks;) {
            if (!project->engine.enterBlock(1000)) {
                std::this_thread::yield();
                continue;
            }
            plugin->prepare(kFrames);
            plugin->processBlock(kFrames);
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
    plugin->idle();
    EXPECT_EQ(editorSizes.offGui.load(), 0);
    EXPECT_EQ(asking.editIdlesOffGui.load(), 0);
    EXPECT_GT(editorSizes.sized, 0);
    EXPECT_LE(editorSizes.sized, kBlocks);
    EXPECT_GT(asking.editIdles.load(), 0);

    // A block's asks wait, also on this thread, until the idle takes them:
    // the last size, one idle; then nothing more waits.
    const int sized = editorSizes.sized;
    const int idles = asking.editIdles.load();
    plugin->prepare(kFrames);
    plugin->processBlock(kFrames);
    plugin->prepare(kFrames);
    plugin->processBlock(kFrames);
    EXPECT_EQ(editorSizes.sized, sized);
    EXPECT_EQ(asking.editIdles.load(), idles);
    plugin->idle();
    EXPECT_EQ(editorSizes.sized, sized + 1);
    EXPECT_EQ(editorSizes.width, AskingPlugin::askedWidth(asking.calls));
    EXPECT_EQ(editorSizes.height, AskingPlugin::askedHeight(asking.calls));
    EXPECT_EQ(asking.editIdles.load(), idles + 1);
    plugin->idle();
    EXPECT_EQ(editorSizes.sized, sized + 1);
    EXPECT_EQ(asking.editIdles.load(), idles + 1);
    CVstPlugin::editorResizer = nullptr;
    delete plugin;
}

}  // namespace
