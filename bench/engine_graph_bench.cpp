// The engine's graph pass, the pull protocol and the block callback, in
// nanoseconds per block. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/engine_graph_bench.exe
//
// 1. 64 tracks at block 256: each a source (eight oscillators), a channel
//    with all four EQ bands on and two inserts (a biquad each), four sends
//    into four FX buses; tracks 0-31 feed group 1, 32-63 group 2, the groups
//    and buses feed the Audio Out. Serial, then the worker pool with 1, 2
//    and 4 workers: first with no thread pinned, then with every thread
//    pinned as the program's block callback pins them (the audio thread
//    too: with it free to move, it shares processors with the workers);
//    then the pinned pool and the serial pass in alternating runs.
// 2. The pull protocol: 256 pass-through components in a chain, per
//    component and block, at block 1 (protocol only) and 256.
// 3. The callback of a new empty project (MIDI In, MIDI Out, Audio In,
//    Audio Out), block 256.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "engine/engine_os.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/worker_pool.h"

namespace {

// Eight detuned oscillators with a parabolic sine (no runtime calls).
class CBenchSource : public CComp {
public:
    CBenchSource(CProject* p, int seed) : CComp(p) {
        addMidiInput();
        addOutputChannel();
        for (int v = 0; v < 8; ++v) {
            phase[v] = 0.1f * v;
            step[v] = (110.0f + 13.0f * seed + 7.0f * v) / 44100.0f;
        }
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        pullMidiInputs(frames);
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) {
            float s = 0;
            for (int v = 0; v < 8; ++v) {
                float x = phase[v] += step[v];
                if (x >= 1.0f) phase[v] = x -= 1.0f;
                const float t = 2.0f * x - 1.0f;  // -1..1
                s += 4.0f * t * (1.0f - (t < 0 ? -t : t));
            }
            c->bufferL[i] = 0.02f * s;
            c->bufferR[i] = 0.018f * s;
        }
        endBlock();
    }
    float phase[8], step[8];
};

// An insert: one peaking biquad from its input pin into its channel.
class CBenchInsert : public CComp {
public:
    explicit CBenchInsert(CProject* p) : CComp(p), band(CEqBand::Peaking) {
        addAudioInput();
        addOutputChannel();
        band.setSampleRate(44100.0f);
        band.setFrequency(1200.0f);
        band.setQ(1.0f);
        band.setGain(3.0f);
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CAudioInPin* in = firstAudioInput();
        CChannel* out = firstOutputChannel();
        band.process(in->bufferL, in->bufferR, out->bufferL, out->bufferR, frames);
        endBlock();
    }
    CEqBand band;
};

CGroup* newGroup(CProject* p) {
    CGroup* g = new CGroup(p);
    g->createPorts();
    g->allocPinBuffers(p->blockSize);
    return g;
}

void connect(CComp* source, CComp* target) {
    CAudioCable* c = target->newAudioCable(source->firstOutputChannel(), target->firstAudioInput());
    target->audioCables.add(c);
}

CProject* newProjectWithOut(bool singleCore, int block) {
    CProject* p = new CProject(nullptr, singleCore);
    p->setBlockSize(block);
    CAudioOut* out = new CAudioOut(p);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(block);
    p->children.add(out);
    return p;
}

CProject* tracksProject(int workers, int block, bool pin = true) {
    CProject* p = newProjectWithOut(workers == 0, block);
    p->multicore = workers > 0;
    p->pool->pinThreads = pin;
    if (workers > 0) p->pool->start(workers);
    CComp* out = p->findAudioOutComp();
    CGroup* g1 = newGroup(p);
    CGroup* g2 = newGroup(p);
    p->children.add(g1);
    p->children.add(g2);
    for (int k = 0; k < 4; ++k) {
        CGroup* fx = newGroup(p);
        p->buses.add(fx);
        connect(fx, out);
    }
    for (int t = 0; t < 64; ++t) {
        CBenchSource* s = new CBenchSource(p, t);
        s->allocPinBuffers(block);
        p->children.add(s);
        CChannel* c = s->firstOutputChannel();
        for (int b = 0; b < 4; ++b) {
            c->eq[b]->power = 1;
            c->eq[b]->setGain(2.0f);
        }
        for (int i = 0; i < 2; ++i) {
            CBenchInsert* ins = new CBenchInsert(p);
            ins->allocPinBuffers(block);
            c->inserts.add(ins);
        }
        for (int k = 0; k < 4; ++k) c->sends[k]->level = 0.3f;
        connect(s, t < 32 ? g1 : g2);
    }
    connect(g1, out);
    connect(g2, out);
    return p;
}

template <typename F>
double bestNs(int reps, int iterations, F body) {
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < iterations; ++i) body();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::nano>(t1 - t0).count() / iterations);
    }
    return best;
}

struct CPassTimes {
    double mean;  // over every block of the best run
    double best;  // the fastest single block: on a loaded machine the one in
                  // which no thread of the pass lost its processor
    double p99;   // the 99th percentile of single blocks
    double worst; // the slowest single block
    std::vector<double> blocks;  // every single block timed
};

// Of the single blocks, how many took longer than ns.
int blocksOver(const CPassTimes& t, double ns) {
    return static_cast<int>(std::count_if(t.blocks.begin(), t.blocks.end(), [&](double b) { return b > ns; }));
}

CPassTimes graphPassTimes(CProject* p, int block) {
    auto body = [&] {
        p->prepare(block);
        p->processBlock(block);
    };
    for (int i = 0; i < 200; ++i) body();
    CPassTimes t{bestNs(7, 400, body), 1e30, 0, 0, {}};
    t.blocks.reserve(3000);
    for (int i = 0; i < 3000; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        body();
        const auto t1 = std::chrono::steady_clock::now();
        t.blocks.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    }
    std::vector<double> sorted = t.blocks;
    std::sort(sorted.begin(), sorted.end());
    t.best = sorted.front();
    t.worst = sorted.back();
    t.p99 = sorted[sorted.size() * 99 / 100];
    return t;
}

double graphPass(CProject* p, int block) { return graphPassTimes(p, block).mean; }

// The share of a serial block that the pool can spread: the tracks' jobs
// (block, channel DSP, output stage into the send taps) run one after the
// other on this thread, then the rest of the block, timed on the fastest
// block.
double parallelShare(int block) {
    CProject* p = tracksProject(0, block);
    std::vector<CAudioCable*> jobs;
    for (CComp* g : listItems<CComp>(p->children))
        if (g->type == compGroup)
            for (CAudioCable* c : listItems<CAudioCable>(g->audioCables)) jobs.push_back(c);
    double bestAll = 1e30, bestJobs = 0;
    for (int i = 0; i < 3000; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        p->prepare(block);
        const auto t1 = std::chrono::steady_clock::now();
        p->sendTaps.store(true);
        for (CAudioCable* c : jobs) p->runCableSource(c, block);
        const auto t2 = std::chrono::steady_clock::now();
        p->processBlock(block);
        const auto t3 = std::chrono::steady_clock::now();
        const double all = std::chrono::duration<double, std::nano>(t3 - t0).count();
        if (all < bestAll) {
            bestAll = all;
            bestJobs = std::chrono::duration<double, std::nano>(t2 - t1).count();
        }
    }
    delete p;
    return bestJobs / bestAll;
}

// A chain: source -> 256 groups -> Audio Out.
double pullProtocol(int block) {
    CProject* p = newProjectWithOut(true, block);
    CBenchSource* s = new CBenchSource(p, 1);
    s->allocPinBuffers(block);
    p->children.add(s);
    CComp* prev = s;
    for (int i = 0; i < 256; ++i) {
        CGroup* g = newGroup(p);
        p->children.add(g);
        connect(prev, g);
        prev = g;
    }
    connect(prev, p->findAudioOutComp());
    double withChain = graphPass(p, block);
    delete p;
    // The same project without the chain, to take out the source and the Audio Out.
    CProject* q = newProjectWithOut(true, block);
    CBenchSource* t = new CBenchSource(q, 1);
    t->allocPinBuffers(block);
    q->children.add(t);
    connect(t, q->findAudioOutComp());
    double without = graphPass(q, block);
    delete q;
    return (withChain - without) / 256.0;
}

double emptyCallback() {
    CProject* p = new CProject(nullptr, true);
    p->setBlockSize(256);
    p->createPorts();
    currentProject.store(p);
    std::vector<float> l(256), r(256), i0(256), i1(256);
    float* outs[2] = {l.data(), r.data()};
    float* ins[2] = {i0.data(), i1.data()};
    KelvadMidiEvent events[kKelvadMaxMidiEvents];
    auto body = [&] { audioProcessCallback(ins, outs, 2, 2, 256, events, 0); };
    for (int i = 0; i < 1000; ++i) body();
    double ns = bestNs(7, 5000, body);
    currentProject.store(nullptr);
    delete p;
    return ns;
}

// Times the pool with `workers` workers against the serial pass `s`.
void reportPool(int workers, bool pin, const CPassTimes& s, int block) {
    CProject* p = tracksProject(workers, block, pin);
    const int got = p->pool->workerCount;
    const CPassTimes t = graphPassTimes(p, block);
    const int late = p->pool->lateBlocks;
    const int wakes = p->pool->wakeSignals.load();
    const int timeouts = p->pool->spinTimeouts.load();
    delete p;
    std::printf("  %d worker%s  %8.0f / %8.0f   %.2fx / %.2fx serial\n", got, got == 1 ? " " : "s", t.mean, t.best,
                s.mean / t.mean, s.best / t.best);
    // The pool must not make a block slower than the serial pass.
    std::printf("             99th percentile %.2fx, slowest block %.2fx the serial mean; %d of %d blocks slower than it\n",
                t.p99 / s.mean, t.worst / s.mean, blocksOver(t, s.mean), static_cast<int>(t.blocks.size()));
    // Blocks in which the workers took longer than this thread's serial
    // estimate (each sends the next few blocks serial).
    std::printf("             %d blocks late by the pool's own judgement; %d wake signals; %d spins ran out\n", late,
                wakes, timeouts);
}

CPassTimes serialPass(int block) {
    CProject* serial = tracksProject(0, block);
    const CPassTimes s = graphPassTimes(serial, block);
    delete serial;
    std::printf("  serial     %8.0f / %8.0f   (99th percentile %.0f, slowest %.0f)\n", s.mean, s.best, s.p99, s.worst);
    return s;
}

// Runs batches of blocks of a serial project on a thread of its own, left
// unpinned as the program leaves its audio thread without workers (made
// before the main thread pins itself: a thread takes its maker's set).
class CSerialRunner {
public:
    explicit CSerialRunner(int block) : block(block), thread([this] { loop(); }) {}
    ~CSerialRunner() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        thread.join();
    }
    // The mean ns per block of `blocks` blocks of p, run on the thread.
    double run(CProject* p, int blocks) {
        std::unique_lock<std::mutex> lock(mutex);
        project = p, count = blocks, done = false;
        wake.notify_all();
        wake.wait(lock, [this] { return done; });
        return result;
    }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || project; });
            if (quit) return;
            CProject* p = project;
            const int n = count;
            lock.unlock();
            const auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < n; ++i) {
                p->prepare(block);
                p->processBlock(block);
            }
            const double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / n;
            lock.lock();
            result = ns, project = nullptr, done = true;
            wake.notify_all();
        }
    }
    int block;
    std::mutex mutex;
    std::condition_variable wake;
    CProject* project = nullptr;
    int count = 0;
    bool done = false, quit = false;
    double result = 0;
    std::thread thread;
};

// The pool (threads pinned) and the serial pass in alternating runs of 400
// blocks: the speed of a shared machine drifts by a fifth within a minute,
// and alternating runs see the same drift. The ratio of each pair.
void alternating(CSerialRunner& runner, int workers, int block) {
    CProject* serial = tracksProject(0, block);
    CProject* p = tracksProject(workers, block, true);
    auto poolRun = [&](int blocks) {
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < blocks; ++i) {
            p->prepare(block);
            p->processBlock(block);
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count() / blocks;
    };
    runner.run(serial, 200);
    poolRun(200);
    std::vector<double> ratios, serialNs, poolNs;
    for (int r = 0; r < 9; ++r) {
        serialNs.push_back(runner.run(serial, 400));
        poolNs.push_back(poolRun(400));
        ratios.push_back(serialNs.back() / poolNs.back());
    }
    const int got = p->pool->workerCount;
    delete p;
    delete serial;
    for (std::vector<double>* v : {&ratios, &serialNs, &poolNs}) std::sort(v->begin(), v->end());
    std::printf("  %d worker%s  %.2fx the serial pass (median of 9 alternating runs; %.2fx to %.2fx); medians %.0f and %.0f "
                "ns per block\n",
                got, got == 1 ? " " : "s", ratios[4], ratios.front(), ratios.back(), poolNs[4], serialNs[4]);
}

}  // namespace

int main() {
    std::printf("build: %s, %d processors\n", sizeof(void*) == 4 ? "i686 (32-bit)" : "x86-64", processorCount());
    const int block = 256;
    std::printf("graph pass, 64 tracks, block %d, ns per block (mean of the best run / fastest block):\n", block);
    // Without workers the program leaves its audio thread free to move.
    const CPassTimes s = serialPass(block);
    CSerialRunner runner(block);
    std::printf(" threads not pinned:\n");
    for (int w : {1, 2, 4}) reportPool(w, false, s, block);
    // As the block callback runs them with workers: the audio thread on the
    // first usable processor, worker i on the next ones. This thread stays
    // there for the rest.
    std::printf(" threads pinned (as the program runs them):\n");
    pinToUsableProcessor(0);
    for (int w : {1, 2, 4}) reportPool(w, true, s, block);
    std::printf(" threads pinned, against the serial pass in alternating runs:\n");
    for (int w : {2, 4}) alternating(runner, w, block);
    const double share = parallelShare(block);
    std::printf("  jobs' share of a serial block %.1f%%: at most %.2fx with 2 workers, %.2fx with 4 (Amdahl)\n",
                100 * share, 1 / ((1 - share) + share / 3), 1 / ((1 - share) + share / 5));
    std::printf("pull protocol, 256 pass-through components, block 1:   %6.1f ns per component per block\n",
                pullProtocol(1));
    std::printf("pull protocol, 256 pass-through components, block 256: %6.1f ns per component per block\n",
                pullProtocol(256));
    std::printf("callback of an empty project, block 256: %6.0f ns\n", emptyCallback());
    return 0;
}
