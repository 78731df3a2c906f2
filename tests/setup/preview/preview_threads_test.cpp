// The preview player's threads: the GUI asking, stopping and polling while
// a block thread renders under the engine guard, and clips rendered on the
// loader thread while the GUI edits the real project. Native builds, under
// AddressSanitizer and ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "engine/undo.h"
#include "preview_clip_fixture.h"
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

}  // namespace

TEST(PreviewThreads, AskingStoppingAndPollingWhileBlocksRender) {
    const std::string dir = testTempDir();
    const std::string a = monoWav(dir + "a.wav", 44100, 3000, [](int i) { return (i % 50) / 50.0f; });
    const std::string b = monoWav(dir + "b.wav", 22050, 500, [](int) { return 0.5f; });
    const std::string c = writeTestClip(dir + "c.qvc", 2000, 0.5f);
    const std::string paths[] = {a, b, c, dir + "missing.wav"};
    PreviewRig rig;
    PreviewBlockThread blocks(rig.root.get(), rig.player);
    // As many turns as it takes the block thread to run its share, whatever the machine's load.
    for (int i = 0; (i < 400 || blocks.blocks.load() < 200) && i < 2000000; ++i) {
        rig.player->setFile(CStr(paths[i % 4].c_str()));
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
