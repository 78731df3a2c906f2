#pragma once
// The project root's worker pool: worker threads that render independent
// sources of the graph in parallel with the audio thread. At most 8
// workers (processors - 1) and 128 jobs per block; jobs beyond the table run
// on the audio thread. The counters are atomics, so taking and finishing a
// job needs no lock.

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
    // Audio thread, at the end of the graph pass: early-woken workers that
    // found no jobs go back to sleep.
    void endBlock();
    // Takes and runs jobs until none is left; the number it ran.
    int takeJobs();

    CProject* project;
    // Pin the audio thread to processor 0 and worker i to processor i + 1
    // (read when the workers start and by the block callback).
    bool pinThreads = true;
    int32_t maxJobsPosted;    // largest number of jobs posted in one block
    int32_t maxAudioJobs;     // largest number the audio thread ran itself
    int32_t processorCount;
    std::atomic<int32_t> jobCounter;  // jobs not yet taken (taken from the top)
    std::atomic<int32_t> pending;     // jobs not yet finished
    std::atomic<int32_t> frames;
    std::atomic<uint32_t> fpControl;  // the audio thread's SSE control word
    // Block epochs: woken (workers may expect jobs), posted (jobs are out),
    // closed (the block's jobs are over).
    std::atomic<uint32_t> wakeEpoch{0}, postedEpoch{0}, closedEpoch{0};
    int32_t lastJobCount = 0;
    CWorkerThread* workers[kMaxWorkers];
    int32_t workerCount;
    CAudioCable* jobs[kMaxJobs];
    int32_t jobCount;
};
