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

void CWorkerThread::run() {
    if (pinCurrentThread(1u << ((index + 1) & 31))) affinitySet = index + 1;
    for (;;) {
        wait();
        if (terminated) return;
        adoptFpControl(pool->fpControl.load(std::memory_order_relaxed));
        pool->takeJobs(pool->frames.load(std::memory_order_relaxed));
    }
}

CWorkerPool::CWorkerPool(CProject* p)
    : project(p), audioPinned(false), maxJobsPosted(0), maxAudioJobs(0), processorCount(::processorCount()),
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

int CWorkerPool::takeJobs(int n) {
    int ran = 0;
    for (;;) {
        int j = jobCounter.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (j < 0) break;
        project->runCableSource(jobs[j], n);
        pending.fetch_sub(1, std::memory_order_acq_rel);
        ++ran;
    }
    return ran;
}

void CWorkerPool::runJobs(int count, int n) {
    if (count <= 0) return;
    if (count > kMaxJobs) count = kMaxJobs;
    jobCount = count;
    frames.store(n, std::memory_order_relaxed);
    fpControl.store(readFpControl(), std::memory_order_relaxed);
    pending.store(count, std::memory_order_relaxed);
    jobCounter.store(count, std::memory_order_release);
    if (count >= 2)
        for (int i = 0; i < workerCount; ++i) workers[i]->signal();
    int ran = takeJobs(n);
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
