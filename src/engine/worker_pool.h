#pragma once
// The project root's worker pool: worker threads that render independent
// sources of the graph in parallel with the audio thread. At most 8
// workers (processors - 1) and 128 jobs per block; jobs beyond the table run
// on the audio thread. The counters are atomics, so taking and finishing a
// job needs no lock.
//
// Waking a sleeping thread costs tens of microseconds (a trip through the
// system; under Wine an event's through its server, so workers wait on an
// address where the system can), a good part of a block. So a
// worker that finished its jobs spins a bounded time for the next block's
// before it sleeps, and the audio thread signals only workers that sleep.
// The spin is long while blocks follow each other closely (an offline
// render, a small device buffer) and short once a wait had to sleep (blocks
// paced by the device), so an idle pool costs little.
//
// Each thread has a share of the posted jobs and takes them from its front:
// the same thread renders the same sources block after block, so their
// state and buffers stay in its processor's cache (jobs handed out in any
// order took about 1.5 times as long as on the serial pass: their data
// crossed between processors). A thread done with its share takes the
// others' from their back.
//
// A worker that loses its processor in the middle of a job (a busy
// machine) holds the block up until it runs again, often for milliseconds:
// a block that waited on the workers longer than their jobs would have
// taken on the audio thread makes the following blocks run serially on
// the audio thread, a few at first and more each time the pool is late
// again; a block on time after that gives the workers their full share
// back. A job's time there is the median of the audio thread's recent
// ones: on a busy machine the audio thread loses its processor too, and a
// block's own figure, scaled to all the jobs, then hid a stalled worker.

#include <atomic>
#include <cstdint>

#include "framework/base/thread.h"

class CAudioCable;
class CProject;
class CWorkerPool;

class CWorkerThread : public CThread {
public:
    CWorkerThread(CWorkerPool* pool, int index);
    ~CWorkerThread() override;
    void run() override;

    CWorkerPool* pool;
    int32_t frames;
    int32_t index;
    int32_t affinitySet;  // -1 until the worker pinned itself, then index + 1
    CProject* project;
    // 1 from just before the worker may block in wait() until a waker takes
    // it (exchanges it for 0) and signals: only that ends the sleep, and
    // only a worker so taken is signalled.
    std::atomic<int32_t> sleeping{0};

private:
    // Waits until jobs after epoch `seen` are posted and returns their
    // epoch; returns `seen` when the thread is to end.
    uint32_t awaitJobs(uint32_t seen);
    bool longSpin = true;  // the last wait ended while spinning
    int32_t busyWaits = 0;  // waits left with short spins: the machine is busy
    // The posted epoch when the worker was made: posts after it are its
    // jobs, even those made before the thread got going.
    uint32_t startEpoch;
};

class CWorkerPool {
public:
    static constexpr int kMaxWorkers = 8;
    static constexpr int kMaxJobs = 128;

    explicit CWorkerPool(CProject* project);
    ~CWorkerPool();  // stops and deletes the workers
    CWorkerPool(const CWorkerPool&) = delete;
    CWorkerPool& operator=(const CWorkerPool&) = delete;

    // Starts min(workers, 8, processors - 1) workers (none below 1).
    void start(int workers);
    void stopWorkers();

    // Audio thread, at the start of a block: wakes the workers ahead of the
    // jobs when the last block had two or more, so their wake-up overlaps
    // the sequencers' work; they wait briefly for the jobs.
    void wakeEarly();
    // Audio thread: runs the jobs [0, count) on the workers and itself;
    // returns when every job is finished.
    void runJobs(int count, int frames);
    // Audio thread, after the sends' flush: early-woken workers that found
    // no jobs go back to sleep.
    void endBlock();
    // Takes and runs jobs until none is left, its own share first (slot 0:
    // the audio thread, 1 + i: worker i); the number it ran.
    int takeJobs(int slot);
    // Signals the workers that sleep (after an epoch moved).
    void wakeSleepers();
    // Signals the first sleeping worker of workers [0, count). Each worker
    // woken so wakes the next: the audio thread pays for one signal (a trip
    // through the system, under Wine through its server), not one each.
    void wakeOne(int count);
    // A worker woken for jobs: wakes the next sleeper.
    void wakeNext();
    // Workers a woken worker may wake: set once all are started, 0 while
    // they are stopped; chaining counts the workers waking another.
    std::atomic<int32_t> chainCount{0};
    std::atomic<int32_t> chaining{0};
    // Workers were woken early for a block that has not ended yet.
    bool blockOpen() const;

    CProject* project;
    // Pin the audio thread to the first processor the process may use and
    // worker i to the next ones (read when the workers start and by the
    // block callback).
    bool pinThreads = true;
    // How long a worker spins for the next block's jobs before it sleeps,
    // in microseconds: long while blocks follow closely, short once a wait
    // had to sleep. Read by the workers: set while none runs.
    int32_t longSpinUs = 500;
    int32_t shortSpinUs = 50;
    int32_t maxJobsPosted;    // largest number of jobs posted in one block
    int32_t maxAudioJobs;     // largest number the audio thread ran itself
    int32_t processorCount;
    // One thread's share of the posted jobs, [front, back) packed in one
    // word: its owner takes from the front, the others from the back, each
    // with one compare-exchange. A slot fills a cache line: the threads
    // take from their own without sharing one.
    struct CJobSlot {
        std::atomic<uint32_t> range{0};
        char pad[64 - sizeof(std::atomic<uint32_t>)];
    };
    static constexpr int kSlots = kMaxWorkers + 1;
    CJobSlot slots[kSlots];
    std::atomic<int32_t> slotCount{1};  // the audio thread's and the workers'
    std::atomic<int32_t> pending;     // jobs not yet finished
    std::atomic<int32_t> frames;
    std::atomic<uint32_t> fpControl;  // the audio thread's SSE control word
    // Block epochs: woken (workers may expect jobs), posted (jobs are out,
    // counts the blocks that posted), closed (the woken block ended).
    std::atomic<uint32_t> wakeEpoch{0}, postedEpoch{0}, closedEpoch{0};
    int32_t lastJobCount = 0;
    // Blocks the workers made late (counted) and the fallback they set:
    // blocks left to run serially, and how many the next late block sets;
    // the blocks the fallback kept serial. Audio thread only.
    bool lateFallback = true;
    int32_t lateBlocks = 0;
    int32_t serialBlocks = 0;
    // The last posted block's time on the workers' account: handing out
    // the jobs and waiting for theirs once this thread had none left.
    double lastWaitNs = 0.0;
    // Sleeping workers signalled awake (by the audio thread or a worker).
    std::atomic<int32_t> wakeSignals{0};
    // Waits in which a worker blocked, in all, and the workers blocked in
    // their wait now.
    std::atomic<int32_t> sleeps{0};
    std::atomic<int32_t> asleep{0};
    // Workers' spins that ran their full time without jobs (those cut short
    // because the worker lost its processor are not counted).
    std::atomic<int32_t> spinTimeouts{0};
    int32_t serialBlocksLeft = 0;
    int32_t serialBackoff = kMinSerialBlocks;
    // The audio thread's time per job of its own in its last blocks that
    // ran some, and their median, in nanoseconds.
    static constexpr int kJobTimes = 8;
    double jobTimes[kJobTimes] = {};
    int32_t jobTimeCount = 0;
    int32_t jobTimeNext = 0;
    double jobNs = 0.0;
    static constexpr int kMinSerialBlocks = 4;
    static constexpr int kMaxSerialBlocks = 256;
    CWorkerThread* workers[kMaxWorkers];
    int32_t workerCount;
    CAudioCable* jobs[kMaxJobs];
    int32_t jobCount;

    // Audio thread, after a posted block: this thread ran `ran` of the
    // `count` jobs in `ownNs` and spent `waitNs` handing them out and
    // waiting for the others. The block was late when that wait is longer
    // than the others' jobs take on this thread; a late block sets the
    // fallback. True when late.
    bool judgeBlock(int count, int ran, double ownNs, double waitNs);

private:
    // Hands out jobs [0, count) in shares and wakes sleeping workers; a
    // single job is left to the audio thread.
    void post(int count, int frames);
    // Waits until the other threads' jobs are finished.
    void waitForJobs();
};
