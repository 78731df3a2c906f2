#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/eq_band.h"
#include "engine/engine_os.h"
#include "graph_fixture.h"

using namespace enginetest;

namespace {

// A graph with everything the graph pass schedules: sources straight into
// the Audio Out and behind groups, one source feeding two groups and the
// Audio Out, EQ, inserts with wet levels, trims, pans, sends into two FX
// buses, and a MIDI generator shared by several sources (so two jobs pull
// it in the same block).
struct Graph {
    CProject* p;
    std::vector<CTestSource*> sources;
    CMidiGenerator* gen;

    Graph(bool pool, int workers, int sourceCount = 12, int block = 256) {
        p = newProject(!pool, block);
        p->multicore = pool ? 1 : 0;
        if (pool) p->pool->start(workers);
        CGroup* groupA = addChild(p, new CGroup(p));
        CGroup* groupB = addChild(p, new CGroup(p));
        groupA->createPorts();
        groupB->createPorts();
        CGroup* fx0 = addBus(p);
        CGroup* fx1 = addBus(p);
        gen = addChild(p, new CMidiGenerator(p));
        for (int i = 0; i < sourceCount; ++i) {
            CTestSource* s = addChild(p, new CTestSource(p, 110.0 + 37.0 * i, 0.05f));
            sources.push_back(s);
            CChannel* ch = s->firstOutputChannel();
            ch->volume = 0.6f + 0.03f * (i % 5);
            ch->pan = -0.8f + 0.15f * i;
            ch->inputGain = (i % 3 == 0) ? 0.25f : 0.0f;
            ch->sends[0]->level = 0.1f * (i % 4);
            ch->sends[1]->level = 0.05f * (i % 3);
            if (i % 2 == 0) {
                ch->eq[1]->power = 1;
                ch->eq[1]->setGain(6.0f);
            }
            if (i % 3 == 1) {
                CTestInsert* ins = new CTestInsert(p);
                ins->allocPinBuffers(block);
                ins->wet = 0.5f;
                ch->inserts.add(ins);
            }
            if (i % 4 == 2) connectMidi(gen, s);
            if (i < 4)
                connect(s, groupA);
            else if (i < 8)
                connect(s, groupB);
            else
                connect(s, audioOut(p));
        }
        connect(sources[8], groupB);  // reached by two cables
        // Automation of a send level and of a volume: those output stages
        // split at the entries, and the send's one writes the bus directly.
        connectMidi(addChild(p, new CAutomation(p, sources[5]->firstOutputChannel()->sends[0], 0)), sources[5]);
        connectMidi(addChild(p, new CAutomation(p, sources[9]->firstOutputChannel(), 0)), sources[9]);
        connect(groupA, audioOut(p));
        connect(groupB, audioOut(p));
        connect(fx0, audioOut(p));
        connect(fx1, audioOut(p));
        groupB->firstOutputChannel()->sends[1]->level = 0.3f;
    }
    ~Graph() { delete p; }

    DeviceRun render(int blocks, int frames) {
        DeviceRun run;
        CurrentProject cur(p);
        for (int b = 0; b < blocks; ++b) run.block(frames);
        return run;
    }
};

bool sameSamples(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

}  // namespace

TEST(GraphPass, SerialAndWorkerPoolGiveTheSameSamples) {
    const int blocks = 120;
    Graph serial(false, 0);
    DeviceRun a = serial.render(blocks, 256);
    ASSERT_GT(peakOf(a.left), 0.05f);
    for (int workers : {1, 2, 4}) {
        Graph parallel(true, workers);
        DeviceRun b = parallel.render(blocks, 256);
        EXPECT_TRUE(sameSamples(a.left, b.left)) << workers << " workers";
        EXPECT_TRUE(sameSamples(a.right, b.right)) << workers << " workers";
        EXPECT_EQ(parallel.gen->renders.load(), blocks);
        for (CTestSource* s : parallel.sources) EXPECT_EQ(s->renders.load(), blocks);
        if (parallel.p->pool->workerCount > 0) {
            EXPECT_GE(parallel.p->pool->maxJobsPosted, 8);
        }
    }
}

namespace {

// Two of these meet in every block: each waits (bounded) inside its job
// until the other has started, so a block completes in time only when a
// second thread takes the other job.
class CMeetingSource : public CComp {
public:
    CMeetingSource(CProject* p, std::atomic<int>* arrivals) : CComp(p), arrivals(arrivals) {
        addMidiInput();
        addOutputChannel();
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        const int target = 2 * (++blocks);
        arrivals->fetch_add(1);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (arrivals->load() < target)
            if (std::chrono::steady_clock::now() > until) {
                missed.fetch_add(1);
                break;
            }
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) c->bufferL[i] = c->bufferR[i] = 0.25f;
        endBlock();
    }
    std::atomic<int>* arrivals;
    int blocks = 0;
    std::atomic<int> missed{0};
};

}  // namespace

namespace {

// Waits until `count` workers of the pool are blocked in their waits, as
// the pool counts them; false when they are not within a time no loaded
// machine needs (a worker gets there after one spin).
bool poolWorkersAsleep(CWorkerPool* pool, int count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pool->asleep.load() != count) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The pool's counts of waits begun and signals sent, to compare across a
// pause: a worker asleep stays asleep while nobody posts.
struct PoolWakeCounts {
    explicit PoolWakeCounts(CWorkerPool* pool) : sleeps(pool->sleeps.load()), signals(pool->wakeSignals.load()) {}
    int sleeps, signals;
};

}  // namespace

TEST(GraphPass, WorkersSpinBetweenCloseBlocksAndAreWokenAfterAPause) {
    std::atomic<int> arrivals{0};
    CProject* p = newProject(false, 64);
    if (p->pool->workerCount == 0) {
        delete p;
        GTEST_SKIP() << "one processor: no workers";
    }
    p->multicore = 1;
    p->pool->start(1);
    p->pool->lateFallback = false;  // every block needs the worker
    CMeetingSource* a = addChild(p, new CMeetingSource(p, &arrivals));
    CMeetingSource* b = addChild(p, new CMeetingSource(p, &arrivals));
    connect(a, audioOut(p));
    connect(b, audioOut(p));
    {
        CurrentProject cur(p);
        DeviceRun run;
        for (int round = 0; round < 4; ++round) {
            // Blocks back to back: the worker is caught spinning.
            for (int k = 0; k < 8; ++k) run.block(64);
            // A pause far beyond the spin: the worker sleeps, and nothing
            // wakes it while nobody posts.
            ASSERT_TRUE(poolWorkersAsleep(p->pool, 1)) << "round " << round;
            const PoolWakeCounts asleep(p->pool);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const PoolWakeCounts later(p->pool);
            EXPECT_EQ(later.sleeps, asleep.sleeps) << "round " << round;
            EXPECT_EQ(later.signals, asleep.signals) << "round " << round;
            // The next block must signal it.
            run.block(64);
            EXPECT_GT(p->pool->wakeSignals.load(), later.signals) << "round " << round;
        }
        EXPECT_EQ(a->missed.load() + b->missed.load(), 0);
        EXPECT_EQ(a->blocks, 36);
    }
    delete p;
}

// A wake that finds nothing to do ends in the same sleep: a signal meant for
// a sleep the worker gave up (it found jobs at its last look) or a spurious
// one keeps it asleep, and a worker woken with no block to run wakes no
// other. Either would otherwise go on waking itself or the others for good,
// a processor busy while the program idles.
TEST(WorkerPool, AWakeWithNothingToDoEndsAsleepWithoutWakingOthers) {
    struct Case {
        const char* what;
        void (*wake)(CWorkerPool*);
        int signals;  // signals the pool sends in all
    };
    const Case cases[] = {
        {"a stray signal", [](CWorkerPool* pool) { pool->workers[0]->signal(); }, 0},
        {"a wake with no block", [](CWorkerPool* pool) { pool->wakeOne(pool->workerCount); }, 1},
    };
    for (const Case& c : cases) {
        CProject* p = newProject(false, 64);
        if (p->pool->workerCount < 2) {
            delete p;
            GTEST_SKIP() << "fewer than three processors";
        }
        p->pool->start(2);
        ASSERT_TRUE(poolWorkersAsleep(p->pool, 2)) << c.what;
        const PoolWakeCounts before(p->pool);
        c.wake(p->pool);
        // Long enough for many spins and sleeps of a worker caught waking.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(poolWorkersAsleep(p->pool, 2)) << c.what;
        const PoolWakeCounts after(p->pool);
        EXPECT_EQ(after.signals - before.signals, c.signals) << c.what;
        EXPECT_LE(after.sleeps - before.sleeps, c.signals) << c.what;
        delete p;
    }
}

namespace {

// A mix pulled by the serial pass after the jobs (its input cables keep it
// out of them) that takes a long time: the workers wait through it with the
// block open.
class CSlowMix : public CTestSource {
public:
    CSlowMix(CProject* p, std::chrono::microseconds busy) : CTestSource(p, 300.0, 0.05f), busy(busy) {}
    void processBlock(int frames) override {
        if (!blockDone()) {
            const auto until = std::chrono::steady_clock::now() + busy;
            while (std::chrono::steady_clock::now() < until) {
            }
        }
        CTestSource::processBlock(frames);
    }
    std::chrono::microseconds busy;
};

}  // namespace

TEST(WorkerPool, AWorkerThatWaitedThroughALongBlockSpinsForTheNextInsteadOfSleeping) {
    CProject* p = newProject(false, 64);
    if (p->pool->workerCount == 0) {
        delete p;
        GTEST_SKIP() << "one processor: no workers";
    }
    // Each block's serial part after the jobs lasts twice the spin; blocks
    // follow a small part of the spin apart. A worker whose spin counted the
    // wait inside the block would run out of spin as the block ends, every
    // block. Long times, so a busy machine's scheduling stays well inside.
    const int spinUs = 30000;
    p->pool->stopWorkers();
    p->pool->longSpinUs = p->pool->shortSpinUs = spinUs;
    p->multicore = 1;
    p->pool->start(1);
    p->pool->lateFallback = false;  // every block posts its jobs
    CSlowMix* mix = addChild(p, new CSlowMix(p, std::chrono::microseconds(2 * spinUs)));
    for (int i = 0; i < 2; ++i) connect(addChild(p, new CTestSource(p, 200.0 + 100 * i, 0.05f)), mix);
    connect(mix, audioOut(p));
    const int blocks = 16;
    int timeouts = 0;
    {
        CurrentProject cur(p);
        DeviceRun run;
        // The worker starts asleep: the first blocks wake it.
        for (int b = 0; b < 2; ++b) run.block(64);
        const int before = p->pool->spinTimeouts.load();
        for (int b = 0; b < blocks; ++b) {
            // Long enough for the worker to see the block closed.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
            while (std::chrono::steady_clock::now() < until) {
            }
            run.block(64);
        }
        timeouts = p->pool->spinTimeouts.load() - before;
        EXPECT_GE(p->pool->maxJobsPosted, 2);
    }
    // Spins cut short by a lost processor are not counted: a busy machine
    // adds none.
    EXPECT_LE(timeouts, blocks / 4) << "spins that ran out in " << blocks << " blocks";
    delete p;
}

namespace {

class CStallingSource;

// The stall the sources share: the first job a worker runs from block
// `from` on, while armed, stalls as a worker that lost its processor in
// the middle of a job would. It stalls once the block's other jobs are
// done, so the audio thread has nothing left but to wait for it.
struct CStall {
    std::thread::id audio;
    int from = 0;
    std::vector<CStallingSource*> sources;
    std::atomic<bool> armed{true};
    std::atomic<int> block{-1};  // the block it last stalled in
};

// A source that stalls when the stall picks it, and notes in which blocks
// it ran on a worker.
class CStallingSource : public CTestSource {
public:
    CStallingSource(CProject* p, double hz, CStall* stall, int maxBlocks)
        : CTestSource(p, hz, 0.05f), stall(stall), onWorkerIn(maxBlocks, 0) {}
    void processBlock(int frames) override {
        if (blockDone()) return;
        const bool onWorker = std::this_thread::get_id() != stall->audio;
        if (onWorker) {
            onWorkerIn.at(block) = 1;
            if (block >= stall->from && stall->armed.exchange(false)) {
                stall->block.store(block);
                waitForTheOthers();
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            }
        }
        // Work worth sharing: a third of a millisecond per job.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
        while (std::chrono::steady_clock::now() < until) {
        }
        CTestSource::processBlock(frames);
        done.store(++block);
    }
    void waitForTheOthers() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (CStallingSource* s : stall->sources)
            while (s != this && s->done.load() <= block && std::chrono::steady_clock::now() < until)
                std::this_thread::yield();
    }
    CStall* stall;
    int block = 0;
    std::atomic<int> done{0};  // blocks rendered
    std::vector<char> onWorkerIn;
};

}  // namespace

// Which blocks were late and which ran serially is the pool's to say: on a
// busy machine (sanitizers, a build beside, copies of this test whose
// audio threads all sit on one processor) any block may be late, and the
// audio thread may lose its processor for longer than a worker's stall,
// or run its jobs so slowly that the serial pass would have been slower
// still. What must hold: a stalled worker is caught (the stall comes back
// until it is), the blocks after every late block keep their jobs on the
// audio thread, and then the workers come back.
TEST(GraphPass, AStalledWorkerSendsTheNextBlocksSerialThenTheWorkersComeBack) {
    CProject* p = newProject(false, 64);
    if (p->pool->workerCount == 0) {
        delete p;
        GTEST_SKIP() << "one processor: no workers";
    }
    p->multicore = 1;
    p->pool->start(2);
    CWorkerPool* pool = p->pool;
    const int maxBlocks = 4000;
    CStall stall;
    stall.audio = std::this_thread::get_id();
    stall.from = 10;
    for (int i = 0; i < 6; ++i) {
        stall.sources.push_back(addChild(p, new CStallingSource(p, 200.0 + 50 * i, &stall, maxBlocks)));
        connect(stall.sources.back(), audioOut(p));
    }
    auto workersIn = [&](int b) {
        int n = 0;
        for (CStallingSource* s : stall.sources) n += s->onWorkerIn[b];
        return n;
    };
    // The pool's counts after each block.
    struct Counts {
        int late, serial;
    };
    std::vector<Counts> after;
    after.reserve(maxBlocks);
    auto late = [&](int b) { return after[b].late - (b > 0 ? after[b - 1].late : 0); };
    auto serial = [&](int b) { return after[b].serial - (b > 0 ? after[b - 1].serial : 0); };
    int stalls = 0;
    int caught = -1;  // the stalled block the pool counted late
    bool back = false;
    int blocks = 0;
    std::string waits;
    {
        CurrentProject cur(p);
        DeviceRun run;
        for (; blocks < maxBlocks && !back && stalls < 20; ++blocks) {
            run.block(64);
            after.push_back({pool->lateBlocks, pool->serialBlocks});
            if (caught < 0 && stall.block.load() == blocks) {
                ++stalls;
                if (late(blocks)) {
                    caught = blocks;
                } else {
                    waits += " " + std::to_string(int(pool->lastWaitNs / 1e6)) + " ms (jobs " +
                             std::to_string(int(pool->jobNs / 1e3)) + " us)";
                    stall.armed = true;
                }
            }
            back = caught >= 0 && blocks > caught && workersIn(blocks) > 0;
        }
    }
    ASSERT_GE(caught, 0) << stalls << " stalls, none late; waits for them:" << waits;
    for (int b = 0; b < blocks; ++b) {
        // A block the pool kept serial ran every job on the audio thread.
        if (serial(b)) {
            EXPECT_EQ(workersIn(b), 0) << "block " << b;
        }
        if (late(b)) {
            for (int k = b + 1; k < std::min(blocks, b + 1 + CWorkerPool::kMinSerialBlocks); ++k)
                EXPECT_EQ(serial(k), 1) << "block " << k << " after the late block " << b;
        }
    }
    EXPECT_TRUE(back) << "no job on a worker in the " << blocks - 1 - caught << " blocks after the stall";
    for (CStallingSource* s : stall.sources) EXPECT_EQ(s->renders.load(), blocks);
    delete p;
}

// The pool's judgement of a block, from its times, after blocks whose jobs
// took 300 us each on the audio thread: late only when the wait for the
// workers outlasts what their jobs take on the audio thread.
TEST(WorkerPool, ABlockIsLateWhenItsWaitForTheWorkersOutlastsTheirJobs) {
    struct Case {
        const char* what;
        int ran;        // of 6 jobs, on the audio thread
        double ownUs;   // the audio thread's time for them
        double waitUs;  // handing out and waiting for the rest
        bool late;
    };
    const Case cases[] = {
        {"the workers as fast as the audio thread", 2, 600, 40, false},
        {"the audio thread ran every job: waking the workers bought nothing", 6, 1800, 10, true},
        {"a worker stalled 40 ms", 3, 900, 40000, true},
        {"the workers ran every job and one stalled", 0, 0, 40000, true},
        // Its own time, scaled to all the jobs, made the serial pass look
        // slower than the stall.
        {"a worker stalled while the audio thread lost its processor 15 ms", 2, 15600, 25000, true},
        {"the audio thread lost its processor, the workers on time", 2, 15600, 50, false},
        {"the workers' jobs a little slower than the audio thread's", 2, 600, 1100, false},
    };
    for (const Case& c : cases) {
        CWorkerPool pool(nullptr);
        for (int b = 0; b < 8; ++b) ASSERT_FALSE(pool.judgeBlock(6, 2, 600e3, 50e3)) << c.what;
        EXPECT_EQ(pool.judgeBlock(6, c.ran, c.ownUs * 1e3, c.waitUs * 1e3), c.late) << c.what;
        EXPECT_EQ(pool.lateBlocks, c.late ? 1 : 0) << c.what;
        EXPECT_EQ(pool.serialBlocksLeft, c.late ? CWorkerPool::kMinSerialBlocks : 0) << c.what;
    }
}

TEST(GraphPass, SourcesBeyondTheJobTableRenderOnTheAudioThread) {
    Graph serial(false, 0, 140, 64);
    Graph parallel(true, 3, 140, 64);
    DeviceRun a = serial.render(10, 64);
    DeviceRun b = parallel.render(10, 64);
    EXPECT_TRUE(sameSamples(a.left, b.left));
    EXPECT_TRUE(sameSamples(a.right, b.right));
    for (CTestSource* s : parallel.sources) EXPECT_EQ(s->renders.load(), 10);
    if (parallel.p->pool->workerCount > 0) {
        EXPECT_EQ(parallel.p->pool->maxJobsPosted, CWorkerPool::kMaxJobs);
        EXPECT_GT(parallel.p->errors.jobsOverflow.load(), 0);
    }
}

namespace {

// Adding sources with inserts and sends, into a group and the Audio Out.
struct AddingGraph {
    CProject* p;
    std::vector<CTestSource*> sources;
    std::vector<CAudioCable*> cables;
    CGroup* group;
    CTestInsert* insert;

    AddingGraph(bool pool, int workers) {
        p = newProject(!pool, 64);
        p->multicore = pool ? 1 : 0;
        if (pool) p->pool->start(workers);
        group = addChild(p, new CGroup(p));
        group->createPorts();
        CGroup* fx = addBus(p);
        for (int i = 0; i < 6; ++i) {
            CTestSource* s = addChild(p, new CTestSource(p, 200.0 + 90.0 * i));
            s->adds = true;
            sources.push_back(s);
            s->firstOutputChannel()->sends[0]->level = 0.5f;
            cables.push_back(connect(s, i < 3 ? static_cast<CComp*>(group) : audioOut(p)));
        }
        insert = new CTestInsert(p);
        insert->allocPinBuffers(64);
        sources[4]->firstOutputChannel()->inserts.add(insert);
        connect(group, audioOut(p));
        connect(fx, audioOut(p));
    }
    ~AddingGraph() { delete p; }
};

void expectSameChannel(CChannel* a, CChannel* b, int block, const char* what) {
    EXPECT_EQ(std::memcmp(a->bufferL, b->bufferL, 64 * sizeof(float)), 0) << what << " in block " << block;
    EXPECT_EQ(std::memcmp(a->bufferR, b->bufferR, 64 * sizeof(float)), 0) << what << " in block " << block;
    EXPECT_EQ(float(a->peakL), float(b->peakL)) << what << " in block " << block;
    EXPECT_EQ(float(a->peakR), float(b->peakR)) << what << " in block " << block;
    EXPECT_EQ(float(a->holdL), float(b->holdL)) << what << " in block " << block;
}

}  // namespace

// A source that ran as a job clears its channels and takes its meters' fall
// on the worker that renders it again, not at the top of the block. Block
// for block, every channel, meter and output sample stays the serial
// pass's: also while a source is cut off (it is not rendered at all) and
// comes back, and while the pool is switched off and on.
TEST(GraphPass, ChannelsAndMetersMatchTheSerialPassWhileSourcesStopAndStartBeingJobs) {
    AddingGraph serial(false, 0);
    AddingGraph parallel(true, 2);
    DeviceRun a, b;
    int rendersAsJobs = 0;
    for (int block = 0; block < 60; ++block) {
        for (AddingGraph* g : {&serial, &parallel}) {
            for (size_t k = 0; k < g->sources.size(); ++k)
                g->sources[k]->level = (block / 4 + k) % 3 == 0 ? 0.0f : 0.2f + 0.1f * k;
            // Source 1 is not rendered while its cable is out.
            CList& cables = g->group->audioCables;
            if (block == 15) cables.removeAt(cables.indexOf(g->cables[1]));
            if (block == 25) cables.add(g->cables[1]);
        }
        parallel.p->multicore = block >= 32 && block < 38 ? 0 : 1;
        {
            CurrentProject cur(serial.p);
            a.block(64);
        }
        {
            CurrentProject cur(parallel.p);
            b.block(64);
        }
        ASSERT_TRUE(sameSamples(a.left, b.left)) << "block " << block;
        ASSERT_TRUE(sameSamples(a.right, b.right)) << "block " << block;
        for (size_t k = 0; k < serial.sources.size(); ++k)
            expectSameChannel(serial.sources[k]->firstOutputChannel(), parallel.sources[k]->firstOutputChannel(), block,
                              "source");
        expectSameChannel(serial.insert->firstOutputChannel(), parallel.insert->firstOutputChannel(), block, "insert");
        if (parallel.sources[0]->jobBlock == parallel.p->meterBlock) ++rendersAsJobs;
    }
    // Meters that rose fell again by the end, on both.
    EXPECT_GT(peakOf(a.left), 0.1f);
    if (parallel.p->pool->workerCount > 0) { EXPECT_GE(rendersAsJobs, 40); }
}

// An Audio In is filled by the device between the top of the block and
// the graph pass: its channels are never left to a job to clear.
TEST(GraphPass, AudioInputReachesTheOutputWhileItRendersAsAJob) {
    CProject* p = newProject(false, 64);
    p->multicore = 1;
    p->pool->start(2);
    CAudioIn* in = addChild(p, new CAudioIn(p));
    in->createPorts();
    in->channelEnabled[0] = in->channelEnabled[1] = 1;
    connect(in, audioOut(p));
    for (int i = 0; i < 3; ++i) connect(addChild(p, new CTestSource(p, 300.0 + 50 * i, 0.0f)), audioOut(p));
    CurrentProject cur(p);
    float i0[64], i1[64], l[64], r[64];
    float* ins[2] = {i0, i1};
    float* outs[2] = {l, r};
    for (int block = 0; block < 30; ++block) {
        for (int k = 0; k < 64; ++k) {
            i0[k] = 0.0009f * static_cast<float>(block * 64 + k) - 0.85f;  // within the clip
            i1[k] = -0.5f * i0[k];
        }
        audioProcessCallback(ins, outs, 2, 2, 64, nullptr, 0);
        ASSERT_EQ(std::memcmp(l, i0, sizeof l), 0) << "block " << block;
        ASSERT_EQ(std::memcmp(r, i1, sizeof r), 0) << "block " << block;
    }
    if (p->pool->workerCount > 0) { EXPECT_EQ(in->jobBlock, p->meterBlock); }
    delete p;
}

// A send takes the channel's post-fader signal through its tap; a mute in
// the middle of a block silences the send from that sample on, while the
// fader ramps the output down. Where the tap equals the output the flush
// reads the output, so both halves are checked, block for block, against
// what the bus received.
TEST(GraphPass, ASendTakesThePostFaderSignalUntilAMuteInTheMiddleOfTheBlock) {
    CProject* p = newProject(true, 64);
    CTestSource* s = addChild(p, new CTestSource(p, 500.0));
    connect(s, audioOut(p));
    CGroup* fx = addBus(p);
    connect(fx, audioOut(p));
    CChannel* ch = s->firstOutputChannel();
    ch->sends[0]->level = 0.5f;
    // Mute (parameter 2) from sample (37 b) % 64 of block b on while b % 9 is 6 to 8.
    connectMidi(addChild(p, new CAutomation(p, ch, 2)), s);
    auto muted = [](int block) { return block >= 0 && 0.1f * static_cast<float>(block % 9) > 0.5f; };
    DeviceRun run;
    CurrentProject cur(p);
    int partly = 0;
    for (int b = 0; b < 12; ++b) {
        run.block(64);
        const int at = (b * 37) % 64;
        const float* pin = fx->firstAudioInput()->bufferL;
        for (int i = 0; i < 64; ++i) {
            const float tap = muted(i < at ? b - 1 : b) ? 0.0f : ch->bufferL[i];
            ASSERT_EQ(pin[i], 0.0f + 0.25f * tap) << "block " << b << " sample " << i;
        }
        if (muted(b) && !muted(b - 1) && ch->bufferL[at] != 0.0f) ++partly;
    }
    EXPECT_EQ(partly, 1);  // block 6: the output still ramps where the send is silent
    delete p;
}

TEST(GraphPass, WorkerCountIsBoundedByTheProcessorsAndTheTable) {
    CProject p(nullptr, false);
    const int expected = std::min(std::max(processorCount() - 1, 0), CWorkerPool::kMaxWorkers);
    EXPECT_EQ(p.pool->workerCount, expected);
    p.pool->start(64);
    EXPECT_EQ(p.pool->workerCount, expected);
    CProject single(nullptr, true);
    EXPECT_EQ(single.pool->workerCount, 0);
}

TEST(GraphPass, ReentryReturnsAtOnceWithoutTouchingTheTransport) {
    CProject* p = newProject(true, 64);
    p->play();
    p->prepare(64);
    ASSERT_TRUE(p->blockStep.tryClaim());  // as if a block were running
    const double before = p->position;
    p->processBlock(64);
    EXPECT_EQ(p->position, before);
    p->blockStep.finish();
    p->prepare(64);
    p->processBlock(64);
    EXPECT_GT(p->position, before);
    delete p;
}

TEST(GraphPass, ProjectWithoutAudioOutStillRunsSequencersAndMidiOut) {
    CProject* p = new CProject(nullptr, true);
    p->setBlockSize(64);
    struct CCountingSequencer : CComp {
        explicit CCountingSequencer(CProject* p) : CComp(p) {
            type = compSequencer;
            addMidiOutput();
        }
        void processBlock(int) override {
            if (!beginBlock()) return;
            ++renders;
            firstMidiOutput()->addMessage(5.9, 0x90 | (64 << 8) | (90 << 16));
            endBlock();
        }
        int renders = 0;
    };
    CCountingSequencer* seq = addChild(p, new CCountingSequencer(p));
    CMidiOut* out = addChild(p, new CMidiOut(p));
    out->createPorts();
    out->port = 3;
    connectMidi(seq, out);
    DeviceRun run;
    CurrentProject cur(p);
    for (int b = 0; b < 3; ++b) EXPECT_EQ(run.block(64), 1);
    EXPECT_EQ(seq->renders, 3);
    EXPECT_EQ(run.midi[0].offset, 5);
    EXPECT_EQ(run.midi[0].port, 3);
    EXPECT_EQ(peakOf(run.left), 0.0f);
    delete p;
}

// The claims on their own: two threads pull one component; it runs once and
// neither reads it half-done; a cycle spread over two threads ends.
TEST(BlockStep, SecondThreadWaitsForTheFirstAndCyclesAcrossThreadsEnd) {
    for (int round = 0; round < 200; ++round) {
        CBlockStep step;
        std::atomic<int> runs{0}, sawDone{0};
        auto body = [&] {
            if (step.claim()) {
                runs.fetch_add(1);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                step.finish();
            }
            if (step.isDone()) sawDone.fetch_add(1);
        };
        std::thread a(body), b(body);
        a.join();
        b.join();
        ASSERT_EQ(runs.load(), 1);
        ASSERT_EQ(sawDone.load(), 2);
    }
    // A holds x and wants y; B holds y and wants x: one of them skips.
    for (int round = 0; round < 50; ++round) {
        CBlockStep x, y;
        std::atomic<int> ready{0};
        auto cross = [&](CBlockStep& mine, CBlockStep& other) {
            ASSERT_TRUE(mine.claim());
            ready.fetch_add(1);
            while (ready.load() < 2) std::this_thread::yield();
            other.claim();
            mine.finish();
        };
        std::thread a([&] { cross(x, y); }), b([&] { cross(y, x); });
        a.join();
        b.join();
        EXPECT_TRUE(x.isDone());
        EXPECT_TRUE(y.isDone());
    }
}
