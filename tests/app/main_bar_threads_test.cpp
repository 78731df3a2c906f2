// The main bar's displays against a running audio callback: the time
// display reads the song position once per paint and the master meter the
// levels the blocks raise, while tempo changes move by undo steps and the
// idle lets the meters fall. ASan and TSan.
#include <gtest/gtest.h>

#include <chrono>

#include "../engine/graph_fixture.h"
#include "app/main_bar_rules.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/tempo_changes.h"
#include "project_fixture.h"

using namespace apptest;

namespace {

// With the marker track shown the display reads the time played, which
// the blocks advance.
TEST(MainBarThreads, DisplaysReadWhileBlocksRunAndTempoChangesMove) {
    Built b = buildProject();
    CProject* root = b.root;
    root->setBlockSize(64);
    root->play();
    enginetest::CurrentProject current(root);
    for (int marker = 0; marker < 2; ++marker) {
        b.seq->options[kOptMarkerTrack] = static_cast<uint8_t>(marker);
        enginetest::DeviceThread device(64);
        device.start();
        const auto start = std::chrono::steady_clock::now();
        CProgram* program = b.seq->currentProgram();
        ASSERT_GE(program->tempos.count, 2);
        CPart* second = static_cast<CPart*>(program->tempos.getAt(1));
        int rounds = 0;
        // Until the blocks have run a while beside the reads, however slowly
        // a loaded machine runs them (a stuck device thread still ends it).
        auto due = [&] {
            const auto t = std::chrono::steady_clock::now() - start;
            if (t > std::chrono::seconds(60)) return false;
            return t < std::chrono::milliseconds(750) || rounds < 50 || device.blocks.load() <= 20u;
        };
        while (due()) {
            for (int mode = 0; mode < 2; ++mode) EXPECT_FALSE(timeDisplayText(root, mode).isEmpty());
            float levels[4];
            masterMeterLevels(root, levels);
            for (float v : levels) EXPECT_GE(v, 0.0f);
            // A drag of the second tempo change one quarter later, undone.
            CChangeDrag drag;
            drag.press(b.seq, second, second->start);
            drag.move(second->start + 960);
            if (drag.release()) root->undo();
            root->idle();  // meters fall
            ++rounds;
        }
        device.stop();
        EXPECT_GT(device.blocks.load(), 20u);
    }
    root->stop();
    delete root;
}

}  // namespace
