// The engine guard and the hand-off between the GUI thread and a running
// audio callback: structural changes between blocks, project requests,
// offline jobs, meters. The threaded tests run under ASan and TSan.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/controller_map.h"
#include "engine/guard_diagnostics.h"
#include "engine/meter_level.h"
#include "engine/undo.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

}  // namespace

TEST(EngineGuard, ABlockWaitsForAShortHolderAndGivesUpOnALongOne) {
    CEngineGuard guard;
    guard.lock();
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        guard.unlock();  // not the holder's thread: ignored
    });
    holder.join();
    EXPECT_TRUE(guard.heldHere());
    // The block's budget runs out while this thread holds on.
    bool entered = true;
    std::thread block([&] { entered = guard.enterBlock(1000); });
    block.join();
    EXPECT_FALSE(entered);
    EXPECT_EQ(guard.skippedBlocks(), 1u);
    // Released within the budget: the block runs.
    std::thread late([&] { entered = guard.enterBlock(2000000); });
    while (!guard.blockIsWaiting()) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    guard.unlock();
    late.join();
    EXPECT_TRUE(entered);
    EXPECT_GE(guard.longestWait(), 1000);
    EXPECT_EQ(guard.skippedBlocks(), 1u);
}

TEST(EngineGuard, HoldersNestAndABlockThreadAlreadyHoldsIt) {
    CEngineGuard guard;
    guard.lock();
    guard.lock();
    guard.unlock();
    EXPECT_TRUE(guard.heldHere());
    bool entered = true;
    std::thread t([&] { entered = guard.enterBlock(500); });
    t.join();
    EXPECT_FALSE(entered);
    guard.unlock();
    EXPECT_FALSE(guard.heldHere());

    // Transport calls made inside a block (the count-in's start) lock on
    // the block's own thread: at once, and the block still holds after.
    std::thread audio([&] {
        ASSERT_TRUE(guard.enterBlock(1000));
        guard.lock();
        guard.unlock();
        EXPECT_TRUE(guard.inBlockHere());
        guard.leaveBlock();
    });
    audio.join();
    guard.lock();  // free again
    guard.unlock();
}

TEST(EngineGuard, AReaderOfTheModelKeepsHoldersOutAndBlocksRunning) {
    CEngineGuard guard;
    ASSERT_TRUE(guard.lockModel());
    // A block starts at once and without waiting: the reader holds no block out.
    bool entered = false;
    std::thread block([&] {
        entered = guard.enterBlock(0);
        if (entered) guard.leaveBlock();
    });
    block.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(guard.skippedBlocks(), 0u);
    // A holder on another thread waits for the reader to finish.
    std::atomic<bool> held{false};
    std::thread holder([&] {
        guard.lock();
        held.store(true);
        guard.unlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(held.load());
    // The reader may hold the guard itself, nested either way.
    guard.lock();
    EXPECT_TRUE(guard.lockModel());
    guard.unlockModel();
    guard.unlock();
    EXPECT_FALSE(held.load());
    guard.unlockModel();
    holder.join();
    EXPECT_TRUE(held.load());

    // On a block's own thread the model lock takes nothing: the block
    // already keeps holders out, and waiting for one would stall it.
    std::thread audio([&] {
        ASSERT_TRUE(guard.enterBlock(1000));
        EXPECT_FALSE(guard.lockModel());
        guard.leaveBlock();
    });
    audio.join();
    CModelReadLock read(guard);  // free again
}

// The diagnostics a benchmark reads: where the longest hold was taken, and
// whether this thread holds a model lock now.
TEST(EngineGuard, KnowsWhereTheLongestHoldWasTakenAndWhoHoldsTheModelLock) {
    CEngineGuard guard;
    EXPECT_FALSE(modelLockHeldHere());
    {
        CModelReadLock read(guard);
        EXPECT_TRUE(modelLockHeldHere());
        CModelReadLock nested(guard);
        EXPECT_TRUE(modelLockHeldHere());
    }
    EXPECT_FALSE(modelLockHeldHere());
    guard.lock();
    EXPECT_TRUE(modelLockHeldHere());
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    guard.unlock();
    EXPECT_FALSE(modelLockHeldHere());
    EXPECT_NE(longestGuardHoldSite(), nullptr);
    // A block takes no model lock.
    std::thread audio([&] {
        ASSERT_TRUE(guard.enterBlock(1000));
        EXPECT_FALSE(modelLockHeldHere());
        guard.leaveBlock();
    });
    audio.join();
}

TEST(EngineGuard, CountsItsHoldsAndKeepsTheLongest) {
    CEngineGuard guard;
    guard.lock();
    guard.lock();  // nested: one hold
    std::this_thread::sleep_for(std::chrono::milliseconds(3));
    guard.unlock();
    guard.unlock();
    EXPECT_EQ(guard.holdCount(), 1u);
    EXPECT_GE(guard.longestHold(), 3000);
    // A reader's walk is no hold; a block is none either.
    {
        CModelReadLock read(guard);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(guard.enterBlock(0));
    guard.leaveBlock();
    EXPECT_EQ(guard.holdCount(), 1u);
    guard.resetHoldFigures();
    EXPECT_EQ(guard.holdCount(), 0u);
    EXPECT_EQ(guard.longestHold(), 0);
    {
        CEngineLock lock(guard);
    }
    EXPECT_EQ(guard.holdCount(), 1u);
}

TEST(MeterLevel, APeakRaisedWhileTheMeterFallsIsNeverLost) {
    CMeterLevel level;
    std::atomic<bool> done{false};
    // Falls too small to show in a float near 1: every fall writes back
    // the value it read. A fall that wrote over a raise made meanwhile
    // would take the level below that raise.
    std::thread gui([&] {
        while (!done.load()) level.decay(1e-9f);
    });
    int lost = 0;
    for (int i = 0; i < 200000; ++i) {
        const float v = 0.5f + 0.5f * static_cast<float>(i) / 200000.0f;
        level.raise(v);
        if (static_cast<float>(level) < v) ++lost;
    }
    done.store(true);
    gui.join();
    EXPECT_EQ(lost, 0);
    level.set(0.25f);
    level.decay(0.1f);
    EXPECT_FLOAT_EQ(static_cast<float>(level), 0.15f);
    level.decay(1.0f);
    EXPECT_FLOAT_EQ(static_cast<float>(level), 0.0f);
}

// Undo steps that add and remove components, undo and redo, while a device
// thread runs blocks and this thread walks the lists as the GUI does.
// Serial, then with workers: sources come and go between blocks while they
// render as jobs.
class EngineHandoffPool : public ::testing::TestWithParam<bool> {};

TEST_P(EngineHandoffPool, StepsUndoAndRedoAgainstARunningCallback) {
    const bool pool = GetParam();
    CProject* p = newProject(!pool, 64);
    if (pool) {
        p->multicore = 1;
        p->pool->start(2);
    }
    std::vector<CTestSource*> sources;
    for (int i = 0; i < 8; ++i) {
        sources.push_back(addChild(p, new CTestSource(p, 200.0 + 50 * i, 0.05f)));
        connect(sources.back(), audioOut(p));
    }
    CurrentProject cur(p);
    DeviceThread device(64);
    device.start();
    const Clock::time_point start = Clock::now();
    int steps = 0;
    // Until enough blocks ran beside the steps, however slowly a loaded
    // machine runs them (a stuck device thread still ends it).
    while (secondsSince(start) < 60.0 && (secondsSince(start) < 1.5 || steps < 50 || device.blocks.load() <= 10u)) {
        CTestSource* s = new CTestSource(p, 300.0, 0.05f);
        s->allocPinBuffers(64);
        CUndoAction* add = p->beginUndoStep("Add", p, 0);
        add->recordInsert(s, &p->children, -1);
        CAudioCable* cable = audioOut(p)->newAudioCable(s->firstOutputChannel(), audioOut(p)->firstAudioInput());
        add->recordInsert(cable, &audioOut(p)->audioCables, -1);
        p->commitUndoStep(add, false);
        CUndoAction* remove = p->beginUndoStep("Remove", p, 0);
        remove->recordRemove(sources[steps % sources.size()], &p->children);
        p->commitUndoStep(remove, false);
        p->undo();
        p->undo();
        p->redo();
        p->undo();
        // The GUI's walks: the idle (component idles, meters) and a list walk.
        p->idle();
        int walked = 0;
        for (CComp* c : listItems<CComp>(p->children)) walked += c->outputChannels.count;
        EXPECT_GT(walked, 0);
        if (++steps % 16 == 0) p->clearUndoHistory();
    }
    device.stop();
    EXPECT_GT(device.blocks.load(), 10u);
    if (pool && p->pool->workerCount > 0) { EXPECT_GE(p->pool->maxJobsPosted, 8); }
    delete p;
}

INSTANTIATE_TEST_SUITE_P(EngineHandoff, EngineHandoffPool, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? "Pool" : "Serial"; });

// New and open in a loop: the request silences the blocks, the one under
// way ends before the graph goes, and the new graph plays afterwards.
TEST(EngineHandoff, ProjectRequestsInALoop) {
    CProject* p = newProject(true, 64);
    std::atomic<int> loud{0};
    CurrentProject cur(p);
    DeviceThread device(64, [&](const float* left, int frames, const KelvadMidiEvent*, int) {
        for (int i = 0; i < frames; ++i)
            if (left[i] != 0.0f) {
                loud.fetch_add(1);
                break;
            }
    });
    device.start();
    for (int round = 0; round < 40; ++round) {
        p->requestPending.store(true);
        p->waitForBlockEnd();
        p->clear();
        CAudioOut* out = new CAudioOut(p);
        out->channelEnabled[0] = out->channelEnabled[1] = 1;
        out->createPorts();
        out->allocPinBuffers(p->blockSize);
        p->children.add(out);
        CMidiIn* in = new CMidiIn(p);
        in->createPorts();
        in->allocPinBuffers(p->blockSize);
        p->children.add(in);
        for (int i = 0; i < 4; ++i) {
            CTestSource* s = addChild(p, new CTestSource(p, 440.0, 0.1f));
            connect(s, out);
            connectMidi(in, s);
        }
        p->finishRequest();
        const int before = loud.load();
        ASSERT_TRUE(device.waitBlocks(3));
        EXPECT_GT(loud.load(), before) << round;  // the new project sounds
    }
    device.stop();
    delete p;
}

namespace {

// Renders blocks itself and checks that each one carries the source.
struct CCheckedRender : COfflineJob {
    CCheckedRender(int blocks, int* silentBlocks) : blocks(blocks), silentBlocks(silentBlocks) {}
    void run(CProject* p) override {
        for (int b = 0; b < blocks; ++b) {
            p->prepare(64);
            p->processBlock(64);
            CChannel* c = audioOut(p)->firstOutputChannel();
            float peak = 0.0f;
            for (int i = 0; i < 64; ++i) peak = std::max(peak, std::fabs(c->bufferL[i]));
            if (peak == 0.0f) ++*silentBlocks;
        }
    }
    int blocks;
    int* silentBlocks;
};

}  // namespace

TEST(EngineHandoff, EveryBlockOfEveryOfflineJobRenders) {
    CProject* p = newProject(true, 64);
    connect(addChild(p, new CTestSource(p, 100.0, 0.5f)), audioOut(p));
    CurrentProject cur(p);
    DeviceThread device(64);
    device.start();
    int silent = 0;
    for (int job = 0; job < 200; ++job) {
        p->postOfflineJob(new CCheckedRender(16, &silent));
        p->idle();
        EXPECT_EQ(p->offlineJob, nullptr);
        if (job % 20 == 0) device.waitBlocks(2);
    }
    device.stop();
    EXPECT_EQ(silent, 0);
    delete p;
}

TEST(EngineHandoff, TheCallbackPinsTheThreadOfEachDeviceStartAndAnOfflineRenderNone) {
    CProject* p = newProject(false, 64);
    if (p->pool->workerCount == 0) {
        delete p;
        GTEST_SKIP() << "one processor: no workers, nothing is pinned";
    }
    p->multicore = 1;
    connect(addChild(p, new CTestSource(p, 100.0, 0.5f)), audioOut(p));
    // A render on this thread (an offline job's) pins nothing.
    p->prepare(64);
    p->processBlock(64);
    EXPECT_EQ(p->pinnedGeneration, 0u);
    CurrentProject cur(p);
    for (int start = 0; start < 2; ++start) {
        DeviceThread device(64);
        device.start();
        ASSERT_TRUE(device.waitBlocks(2));
        device.stop();
        EXPECT_EQ(p->pinnedGeneration, audioDeviceGeneration()) << start;
    }
    delete p;
}
