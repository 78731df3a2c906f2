// The drum track window's walks against a running audio callback: pads
// move, arrive from files and leave through undo steps (and dropped undo
// history frees them) while this thread walks the kit as the grid, the
// lamps and the side strip do, and auditions pads. Run natively under
// AddressSanitizer and ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "../engine/audio_test_util.h"
#include "../engine/graph_fixture.h"
#include "../support/test_support.h"
#include "engine/channel.h"
#include "engine/engine_callback.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "mixer/drum_row_edits.h"
#include "mixer/pad_edits.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

using namespace enginetest;

TEST(DrumKitStress, KitWalksWhileStepsAndBlocksRun) {
    samplesPerMs = 44;
    CProject* root = newProject(true, 64);
    root->sampleRate = 44100.0f;
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    seq->allocPinBuffers(64);
    root->children.add(seq);
    CLane* lane = seq->linkTrack(kTrackDrum, nullptr, -1);
    ASSERT_NE(lane, nullptr);
    CTrack* track = lane->track;
    CSynthLayer* kit = track->drumKitLayer();
    // The pads go in before the strip and the voices are brought up to date, and all of it happens
    // before the audio thread starts.
    for (int i = 0; i < 4; ++i) kit->addSound(new CDrumPad(track, root->blockSize, root->sampleRate));
    track->syncPadStrip();
    lane->ensurePadVoices();
    CDrumPart* part = new CDrumPart;
    part->length = 3840;
    lane->parts.add(part);
    for (int r = 0; r < 4; ++r) {
        CDrumEvent* e = newDrumEvent(nullptr);
        e->row = r;
        // Each of the four rows gets one hit, at 0, 240, 480 and 720, well inside the part's
        // length of 3840.
        part->insertEvent(r * 240, e);
    }
    const std::string wav = testTempDir() + "stress_pad.wav";
    {
        const audiotest::Bytes b = audiotest::wav16(1, 44100, std::vector<int>(256, 3000));
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before any step loads it.
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // The callback's arguments name no project, so root is made the current one before the thread
    // begins to call it.
    CurrentProject current(root);
    std::atomic<bool> stop{false};
    std::thread device([&] {
        std::vector<float> l(64), r(64);
        float* outs[2] = {l.data(), r.data()};
        while (!stop.load()) {
            // No input and two output channels of 64 frames, the same block size the project and
            // the pin buffers were set up with.
            audioProcessCallback(nullptr, outs, 0, 2, 64, nullptr, 0);
            std::this_thread::yield();
        }
    });

    // The fixed seed repeats the random numbers from run to run, but not how the two threads
    // interleave.
    std::mt19937 rng(5);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    int steps = 0;
    float seen = 0;
    // Both conditions have to be met before the loop ends: a slow run goes on past the 1.5 seconds
    // until it has done 60 steps.
    while (std::chrono::steady_clock::now() < end || steps < 60) {
        const int n = kit->sounds.count;
        // The pads are picked afresh in each pass, since an earlier step may have removed or freed
        // them. An empty kit gives null and avoids a modulo by zero; a and b can also be the same
        // pad.
        CSound* a = n ? kit->soundAt(static_cast<int>(rng() % n)) : nullptr;
        CSound* b = n ? kit->soundAt(static_cast<int>(rng() % n)) : nullptr;
        switch (rng() % 7) {
        case 0: movePad(seq, track, a, b); break;
        case 1: addPadsFromFiles(seq, track, {CStr(wav.c_str())}, rng() % 2 ? a : nullptr); break;
        case 2:
            // The last pad is kept, so that a deletion never empties the kit.
            if (n > 1) deleteDrumSound(seq, a);
            break;
        case 3: root->undo(); break;
        case 4: root->redo(); break;
        case 5:
            // About one pass in 28 (1/7 times 1/4) drops the history, which leaves undo and redo
            // steps to work with in between.
            if (rng() % 4 == 0) root->clearUndoHistory();
            break;
        case 6: playDrumPad(track, a); break;
        }
        ++steps;
        // What the grid, the lamps, the boxes and the side strip read.
        for (CSound* p : listItems<CSound>(kit->sounds)) {
            // Summing the values into seen, which is checked at the end, keeps the compiler from
            // dropping these reads.
            seen += p->meterL + p->meterR + p->volume + p->pan + static_cast<float>(p->mute + p->solo);
            if (CDrumPad* pad = dynamic_cast<CDrumPad*>(p))
                seen += pad->channel->peakL + pad->channel->holdR + static_cast<float>(pad->channel->inserts.count);
            seen += static_cast<float>(padRowTop(track, p));
        }
    }
    // The thread uses stop and the project through references and globals, so it is joined before
    // anything is torn down.
    stop.store(true);
    device.join();
    EXPECT_GE(seen, 0.0f);
    EXPECT_GE(steps, 60);
    // The history goes first, while the sequencer its steps were made for still exists. The
    // sequencer then leaves the children before it is deleted, so root holds no pointer to it when
    // its own turn comes.
    root->clearUndoHistory();
    root->children.remove(seq);
    delete seq;
    delete root;
}
