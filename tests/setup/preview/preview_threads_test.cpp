// The preview player's threads: the GUI asking, stopping and polling while
// a block thread renders under the engine guard, and clips rendered on the
// loader thread while the GUI edits the real project. Native builds, under
// AddressSanitizer and ThreadSanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>

#include "engine/undo.h"
#include "preview_clip_fixture.h"
#include "preview_gated_loop.h"
#include "setup/preview/preview_load.h"

using namespace previewtest;

namespace {

// Renders the player as the root's blocks do until told to stop.
struct PreviewBlockThread {
    std::atomic<bool> done{false};
    std::atomic<int> blocks{0};
    std::thread thread;
    explicit PreviewBlockThread(CProject* root, CPreviewPlayer* player) {
        thread = std::thread([this, root, player] {
            std::vector<float> l(256), r(256), wl(256), wr(256);
            double ticks = 0;
            while (!done.load()) {
                if (root->engine.enterBlock(100000)) {
                    if (player->isPlaying()) player->render(l.data(), r.data(), wl.data(), wr.data(), 256, ticks);
                    root->engine.leaveBlock();
                }
                ticks = blocks.fetch_add(1) % 3 == 0 ? -1.0 : ticks + 11.0;
                std::this_thread::yield();
            }
        });
    }
    ~PreviewBlockThread() {
        done.store(true);
        thread.join();
    }
};

// Renders the player as the root's blocks do, at a pace, with the song
// stopped, and keeps the first sample of the last block.
struct PreviewPacedBlocks {
    std::atomic<bool> done{false};
    std::atomic<float> first{0.0f};
    std::thread thread;
    explicit PreviewPacedBlocks(CProject* root, CPreviewPlayer* player) {
        thread = std::thread([this, root, player] {
            std::vector<float> l(256), r(256), wl(256), wr(256);
            while (!done.load()) {
                if (root->engine.enterBlock(100000)) {
                    std::fill(l.begin(), l.end(), 0.0f);
                    if (player->isPlaying()) player->render(l.data(), r.data(), wl.data(), wr.data(), 256, -1.0);
                    root->engine.leaveBlock();
                    first.store(l[0]);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    ~PreviewPacedBlocks() {
        done.store(true);
        thread.join();
    }
    // Until the blocks carry the level (at most 30 s).
    bool reach(float level) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < until) {
            if (std::fabs(first.load() - level) < 1e-4f) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
};

// Polls until the player has taken the path up.
bool previewTakeUp(PreviewRig& rig, const std::string& path) {
    rig.player->setFile(CStr(path.c_str()));
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < until) {
        rig.player->poll();
        if (rig.player->getPath() == path.c_str()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace

TEST(PreviewThreads, AFileThatArrivesLateSoundsAndIsReplacedWhileBlocksRender) {
    const std::string dir = testTempDir();
    // Two late files and two chosen ones, so the sound left from a turn is never the next late one.
    const std::string late[2] = {gatedRexFile(dir + "a.rx2", 44100 * 10, 0.5f), gatedRexFile(dir + "c.rx2", 44100 * 10, 0.25f)};
    const std::string chosen[2] = {gatedRexFile(dir + "b.rx2", 44100 * 10, -0.25f), gatedRexFile(dir + "d.rx2", 44100 * 10, -0.5f)};
    const float lateLevel[2] = {0.18f, 0.09f}, chosenLevel[2] = {-0.09f, -0.18f};
    GatedRexRig gated;
    PreviewRig& rig = gated.rig;
    PreviewPacedBlocks blocks(rig.root.get(), rig.player);
    for (int turn = 0; turn < 8; ++turn) {
        const int k = turn % 2;
        ASSERT_TRUE(previewTakeUp(rig, late[k]));
        ASSERT_TRUE(gatedRexSettle(rig, 1));
        ASSERT_TRUE(previewTakeUp(rig, chosen[k]));
        gatedRexPermits.store(1);
        ASSERT_TRUE(gatedRexSettle(rig, 0));
        rig.player->poll();  // the late file sounds; the chosen one is asked for
        ASSERT_TRUE(blocks.reach(lateLevel[k])) << turn;
        ASSERT_TRUE(gatedRexSettle(rig, 1));
        gatedRexPermits.store(1);
        ASSERT_TRUE(gatedRexSettle(rig, 0));
        rig.player->poll();  // the chosen file replaces it; the late one is freed
        ASSERT_TRUE(blocks.reach(chosenLevel[k])) << turn;
    }
    // A chosen file that cannot be opened silences the late one, freed as the blocks go on.
    const std::string junk = dir + "junk.wav";
    writeBytes(junk, std::vector<uint8_t>(100, 7));
    ASSERT_TRUE(previewTakeUp(rig, late[0]));
    ASSERT_TRUE(gatedRexSettle(rig, 1));
    ASSERT_TRUE(previewTakeUp(rig, junk));
    gatedRexPermits.store(1);
    ASSERT_TRUE(gatedRexSettle(rig, 0));
    rig.player->poll();
    ASSERT_TRUE(blocks.reach(lateLevel[0]));
    ASSERT_TRUE(gatedRexSettle(rig, 0));
    rig.player->poll();
    ASSERT_TRUE(blocks.reach(0.0f));
    EXPECT_TRUE(rig.player->isPlaying());  // the silence is the failure's, not the loop's end
}

TEST(PreviewThreads, AskingStoppingAndPollingWhileBlocksRender) {
    const std::string dir = testTempDir();
    const std::string a = monoWav(dir + "a.wav", 44100, 3000, [](int i) { return (i % 50) / 50.0f; });
    const std::string b = monoWav(dir + "b.wav", 22050, 500, [](int) { return 0.5f; });
    const std::string c = writeTestClip(dir + "c.qvc", 2000, 0.5f);
    const std::string junk = dir + "junk.wav";
    writeBytes(junk, std::vector<uint8_t>(100, 7));
    const std::string paths[] = {a, b, c, dir + "missing.wav", junk};
    PreviewRig rig;
    PreviewBlockThread blocks(rig.root.get(), rig.player);
    // As many turns as it takes the block thread to run its share, whatever the machine's load.
    for (int i = 0; (i < 400 || blocks.blocks.load() < 200) && i < 2000000; ++i) {
        rig.player->setFile(CStr(paths[i % 5].c_str()));
        for (int k = 0; k < 1 + i % 5; ++k) {
            rig.player->poll();
            std::this_thread::yield();
        }
        if (i % 7 == 3) rig.player->stop();
        if (i % 11 == 0) rig.player->volume = (i % 100) / 100.0f;
    }
    EXPECT_GT(blocks.blocks.load(), 0);
}

TEST(PreviewThreads, ClipsRenderOnTheLoaderWhileTheGuiEditsTheRealProject) {
    const std::string dir = testTempDir();
    const std::string clip = writeTestClip(dir + "c.qvc", 3000, 0.5f);
    // The real project, edited meanwhile.
    CProject root(nullptr, true);
    CSequencer* seq = addSongComps(&root);
    std::atomic<bool> done{false};
    std::atomic<int> rendered{0};
    std::thread loader([&] {
        while (!done.load()) {
            int32_t delay = 0;
            CAudioFile* s = loadPreviewSound(CStr(clip.c_str()), CPreviewFormat(), nullptr, &delay);
            if (s) rendered.fetch_add(1);
            delete s;
        }
    });
    for (int i = 0; i < 60 || rendered.load() < 3; ++i) {
        CUndoAction* step = root.beginUndoStep(CStr("Add Track"), seq, 0x10);
        // As the add-track command does: each track takes the palette's next colour.
        seq->addTrack(i % 2 ? kTrackAudio : kTrackInstrument, seq->currentProgram(), step, -1);
        root.commitUndoStep(step, false);
        if (i % 3 == 2) root.undo();
        if (i > 2000) break;
    }
    done.store(true);
    loader.join();
    EXPECT_GE(rendered.load(), 3);
}
