// Audio thread and engine workers: the pool's job hand-out.
#include "engine/worker_pool.h"

#include <thread>

#include "engine/engine_os.h"
#include "engine/project.h"

#if defined(__SSE__) || defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define TONAVOQ_HAVE_CSR 1
#define TONAVOQ_PAUSE() _mm_pause()
#else
#define TONAVOQ_PAUSE() ((void)0)
#endif

namespace {

uint32_t readFpControl() {
#ifdef TONAVOQ_HAVE_CSR
    return _mm_getcsr();
#else
    return 0;
#endif
}

// Workers compute with the audio thread's rounding and denormal modes, so a
// job renders the same samples on any thread.
void adoptFpControl(uint32_t csr) {
#ifdef TONAVOQ_HAVE_CSR
    if (_mm_getcsr() != csr) _mm_setcsr(csr);
#else
    (void)csr;
#endif
}

}  // namespace

CWorkerThread::CWorkerThread(CWorkerPool* p, int i)
    : pool(p), frames(0), index(i), affinitySet(-1), project(p->project) {}

CWorkerThread::~CWorkerThread() { stop(); }

namespace {

// a is at or after b, across the wrap of the counters.
inline bool reached(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b) >= 0; }

}  // namespace

void CWorkerThread::run() {
    if (pool->pinThreads && pinCurrentThread(1u << ((index + 1) & 31))) affinitySet = index + 1;
    for (;;) {
        wait();
        if (terminated) return;
        const uint32_t epoch = pool->wakeEpoch.load(std::memory_order_acquire);
        // Woken ahead of the jobs: wait for them, or for the block's end.
        unsigned spins = 0;
        while (!terminated && !reached(pool->postedEpoch.load(std::memory_order_acquire), epoch) &&
               !reached(pool->closedEpoch.load(std::memory_order_acquire), epoch)) {
            TONAVOQ_PAUSE();
            if ((++spins & 1023) == 0) std::this_thread::yield();
        }
        if (terminated) return;
        if (!reached(pool->postedEpoch.load(std::memory_order_acquire), epoch)) continue;
        adoptFpControl(pool->fpControl.load(std::memory_order_relaxed));
        pool->takeJobs();
    }
}

CWorkerPool::CWorkerPool(CProject* p)
    : project(p), maxJobsPosted(0), maxAudioJobs(0), processorCount(::processorCount()),
      jobCounter(0), pending(0), frames(0), fpControl(0), workers(), workerCount(0), jobs(), jobCount(0) {}

CWorkerPool::~CWorkerPool() { stopWorkers(); }

void CWorkerPool::start(int n) {
    stopWorkers();
    if (n > processorCount - 1) n = processorCount - 1;
    if (n > kMaxWorkers) n = kMaxWorkers;
    for (int i = 0; i < n; ++i) {
        CWorkerThread* w = new CWorkerThread(this, i);
        if (!w->start()) {
            delete w;
            break;
        }
        workers[workerCount++] = w;
    }
    for (int i = 0; i < workerCount; ++i) workers[i]->setPriority(15);  // time critical
}

void CWorkerPool::stopWorkers() {
    for (int i = 0; i < workerCount; ++i) {
        delete workers[i];  // deleting a thread stops it
        workers[i] = nullptr;
    }
    workerCount = 0;
}

int CWorkerPool::takeJobs() {
    int ran = 0;
    for (;;) {
        int j = jobCounter.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (j < 0) break;
        // Read after the job was taken: the frames of that job's block.
        project->runCableSource(jobs[j], frames.load(std::memory_order_relaxed));
        pending.fetch_sub(1, std::memory_order_acq_rel);
        ++ran;
    }
    return ran;
}

void CWorkerPool::wakeEarly() {
    if (workerCount == 0 || lastJobCount < 2) return;
    wakeEpoch.fetch_add(1, std::memory_order_acq_rel);
    for (int i = 0; i < workerCount; ++i) workers[i]->signal();
}

void CWorkerPool::endBlock() {
    closedEpoch.store(wakeEpoch.load(std::memory_order_relaxed), std::memory_order_release);
}

void CWorkerPool::runJobs(int count, int n) {
    lastJobCount = count;
    if (count <= 0) return;
    if (count > kMaxJobs) count = kMaxJobs;
    jobCount = count;
    frames.store(n, std::memory_order_relaxed);
    fpControl.store(readFpControl(), std::memory_order_relaxed);
    pending.store(count, std::memory_order_relaxed);
    jobCounter.store(count, std::memory_order_release);
    const uint32_t woken = wakeEpoch.load(std::memory_order_relaxed);
    if (count >= 2 && !reached(closedEpoch.load(std::memory_order_relaxed), woken)) {
        // Already awake (woken early for this block).
        postedEpoch.store(woken, std::memory_order_release);
    } else if (count >= 2) {
        wakeEpoch.store(woken + 1, std::memory_order_release);
        postedEpoch.store(woken + 1, std::memory_order_release);
        for (int i = 0; i < workerCount; ++i) workers[i]->signal();
    }
    int ran = takeJobs();
    unsigned spins = 0;
    while (pending.load(std::memory_order_acquire) > 0) {
        TONAVOQ_PAUSE();
        if ((++spins & 1023) == 0) std::this_thread::yield();
    }
    if (ran > maxAudioJobs)
        maxAudioJobs = ran;
    else if (ran == 0)
        maxAudioJobs = 0;
}
