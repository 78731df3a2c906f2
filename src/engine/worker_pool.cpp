// Audio thread and engine workers: the pool's job hand-out.
#include "engine/worker_pool.h"

#include <algorithm>
#include <chrono>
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
    : pool(p), frames(0), index(i), affinitySet(-1), project(p->project),
      startEpoch(p->postedEpoch.load(std::memory_order_relaxed)) {
    // The audio thread signals workers: the cheapest wake the system has.
    wakeByAddress = true;
}

CWorkerThread::~CWorkerThread() { stop(); }

namespace {

// A spin that lost its processor this long: the machine is busy. A thread
// that spins through its share then loses it in the middle of jobs, while
// one that sleeps is run at once when woken; so for the next waits the
// worker spins only briefly.
constexpr auto kPreempted = std::chrono::microseconds(200);
constexpr int kBusyWaits = 256;

}  // namespace

void CWorkerThread::run() {
    if (pool->pinThreads && pinToUsableProcessor(index + 1)) affinitySet = index + 1;
    uint32_t seen = startEpoch;
    for (;;) {
        const uint32_t epoch = awaitJobs(seen);
        if (epoch == seen) return;
        seen = epoch;
        adoptFpControl(pool->fpControl.load(std::memory_order_relaxed));
        pool->takeJobs(index + 1);
    }
}

uint32_t CWorkerThread::awaitJobs(uint32_t seen) {
    bool slept = false;
    if (busyWaits > 0) --busyWaits;
    for (;;) {
        auto last = std::chrono::steady_clock::now();
        const auto spin = std::chrono::microseconds(longSpin && busyWaits == 0 ? pool->longSpinUs : pool->shortSpinUs);
        auto limit = last + spin;
        unsigned spins = 0;
        for (;;) {
            if (terminated.load(std::memory_order_relaxed)) return seen;
            const uint32_t posted = pool->postedEpoch.load(std::memory_order_acquire);
            if (posted != seen) {
                longSpin = !slept;
                return posted;
            }
            TONAVOQ_PAUSE();
            if ((++spins & 63) != 0) continue;
            const auto now = std::chrono::steady_clock::now();
            const bool preempted = now - last > kPreempted;
            last = now;
            if (preempted) busyWaits = kBusyWaits;
            // Woken early for a block that is still under way: its jobs come.
            // The spin counts from the block's end, so a worker that waited
            // through a block's serial part still spins for the next one
            // (under Wine a missed block costs a chain of slow wakes).
            if (pool->blockOpen()) {
                limit = now + spin;
                continue;
            }
            if (preempted) break;
            if (now >= limit) {
                pool->spinTimeouts.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            if ((spins & 4095) == 0) std::this_thread::yield();
        }
        // Announce the sleep before the last look, so a post after that look
        // sees it and signals (both sides order their two steps).
        sleeping.store(1, std::memory_order_seq_cst);
        if (pool->postedEpoch.load(std::memory_order_seq_cst) == seen && !pool->blockOpen() &&
            !terminated.load(std::memory_order_seq_cst)) {
            pool->sleeps.fetch_add(1, std::memory_order_relaxed);
            pool->asleep.fetch_add(1, std::memory_order_seq_cst);
            // Only a waker that took the flag ends the sleep (it signals
            // only then). A signal left from a sleep given up at the last
            // look (jobs came first) or a spurious wake finds the flag still
            // set: woken by it, the worker took itself for a sleeper and
            // signalled itself, sleep after sleep, a processor kept busy.
            do {
                wait();
            } while (sleeping.load(std::memory_order_seq_cst) != 0 && !terminated.load(std::memory_order_seq_cst));
            pool->asleep.fetch_sub(1, std::memory_order_seq_cst);
            // Woken for jobs: the next sleeper is this thread's to wake, so
            // the audio thread signals only one. Not once the block has
            // gone: a sleeper woken then would wake another in turn, for
            // as long as their wake-ups outlast a short spin.
            if (!terminated.load(std::memory_order_relaxed) &&
                (pool->postedEpoch.load(std::memory_order_seq_cst) != seen || pool->blockOpen()))
                pool->wakeNext();
        }
        sleeping.store(0, std::memory_order_relaxed);
        slept = true;
        longSpin = false;
    }
}

CWorkerPool::CWorkerPool(CProject* p)
    : project(p), maxJobsPosted(0), maxAudioJobs(0), processorCount(::processorCount()),
      pending(0), frames(0), fpControl(0), workers(), workerCount(0), jobs(), jobCount(0) {}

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
    slotCount.store(workerCount + 1, std::memory_order_relaxed);
    chainCount.store(workerCount, std::memory_order_seq_cst);
}

void CWorkerPool::stopWorkers() {
    // No worker may be signalling another one that is about to go.
    chainCount.store(0, std::memory_order_seq_cst);
    while (chaining.load(std::memory_order_seq_cst) != 0) std::this_thread::yield();
    for (int i = 0; i < workerCount; ++i) {
        delete workers[i];  // deleting a thread stops it
        workers[i] = nullptr;
    }
    workerCount = 0;
    slotCount.store(1, std::memory_order_relaxed);
}

namespace {

// A slot's range: front in the low half, back in the high half.
constexpr uint32_t kFrontMask = 0xffff;
constexpr uint32_t kBackOne = 0x10000;

// The slot's front job for its owner, or -1 when the slot is empty.
int takeFront(std::atomic<uint32_t>& range) {
    uint32_t r = range.load(std::memory_order_relaxed);
    for (;;) {
        const uint32_t front = r & kFrontMask;
        if (front >= r >> 16) return -1;
        if (range.compare_exchange_weak(r, r + 1, std::memory_order_acquire, std::memory_order_relaxed))
            return static_cast<int>(front);
    }
}

// The slot's back job for another thread, or -1 when the slot is empty.
int takeBack(std::atomic<uint32_t>& range) {
    uint32_t r = range.load(std::memory_order_relaxed);
    for (;;) {
        const uint32_t back = r >> 16;
        if ((r & kFrontMask) >= back) return -1;
        if (range.compare_exchange_weak(r, r - kBackOne, std::memory_order_acquire, std::memory_order_relaxed))
            return static_cast<int>(back - 1);
    }
}

}  // namespace

int CWorkerPool::takeJobs(int slot) {
    int ran = 0;
    // Frames are read after a job was taken: those of its batch.
    for (int j; (j = takeFront(slots[slot].range)) >= 0; ++ran)
        project->runCableSource(jobs[j], frames.load(std::memory_order_relaxed));
    // Then the others' jobs, from the back of their shares: what their
    // owners would have come to last.
    const int n = slotCount.load(std::memory_order_relaxed);
    for (int k = 1; k < n; ++k) {
        std::atomic<uint32_t>& range = slots[(slot + k) % n].range;
        for (int j; (j = takeBack(range)) >= 0; ++ran)
            project->runCableSource(jobs[j], frames.load(std::memory_order_relaxed));
    }
    // Once per thread: the jobs' finish is one write to the shared count.
    if (ran > 0) pending.fetch_sub(ran, std::memory_order_acq_rel);
    return ran;
}

void CWorkerPool::wakeSleepers() {
    for (int i = 0; i < workerCount; ++i)
        if (workers[i]->sleeping.load(std::memory_order_seq_cst) && workers[i]->sleeping.exchange(0))
            workers[i]->signal();
}

void CWorkerPool::wakeNext() {
    chaining.fetch_add(1, std::memory_order_seq_cst);
    wakeOne(chainCount.load(std::memory_order_seq_cst));
    chaining.fetch_sub(1, std::memory_order_seq_cst);
}

void CWorkerPool::wakeOne(int count) {
    for (int i = 0; i < count; ++i)
        if (workers[i]->sleeping.load(std::memory_order_seq_cst) && workers[i]->sleeping.exchange(0)) {
            wakeSignals.fetch_add(1, std::memory_order_relaxed);
            workers[i]->signal();
            return;
        }
}

bool CWorkerPool::blockOpen() const {
    return closedEpoch.load(std::memory_order_seq_cst) != wakeEpoch.load(std::memory_order_seq_cst);
}

void CWorkerPool::wakeEarly() {
    if (workerCount == 0 || lastJobCount < 2 || serialBlocksLeft > 0) return;
    wakeEpoch.fetch_add(1, std::memory_order_seq_cst);
    wakeOne(workerCount);
}

void CWorkerPool::endBlock() {
    closedEpoch.store(wakeEpoch.load(std::memory_order_relaxed), std::memory_order_seq_cst);
}

void CWorkerPool::post(int count, int n) {
    jobCount = count;
    frames.store(n, std::memory_order_relaxed);
    fpControl.store(readFpControl(), std::memory_order_relaxed);
    pending.store(count, std::memory_order_relaxed);
    // Contiguous shares in a fixed order: with the same jobs, each thread
    // gets the same sources as last block. A single job is not announced:
    // it is all the audio thread's. The other slots are empty, as every
    // batch is taken whole before it counts as finished.
    const int shares = count >= 2 ? slotCount.load(std::memory_order_relaxed) : 1;
    for (int s = 0; s < shares; ++s) {
        const uint32_t front = static_cast<uint32_t>(count * s / shares);
        const uint32_t back = static_cast<uint32_t>(count * (s + 1) / shares);
        slots[s].range.store(front | back << 16, std::memory_order_release);
    }
    if (count >= 2) {
        postedEpoch.fetch_add(1, std::memory_order_seq_cst);
        wakeOne(workerCount);
    }
}

void CWorkerPool::waitForJobs() {
    unsigned spins = 0;
    while (pending.load(std::memory_order_acquire) > 0) {
        TONAVOQ_PAUSE();
        if ((++spins & 1023) == 0) std::this_thread::yield();
    }
}

void CWorkerPool::runJobs(int count, int n) {
    lastJobCount = count;
    if (count <= 0) return;
    if (count > kMaxJobs) count = kMaxJobs;
    if (serialBlocksLeft > 0 && lateFallback) {
        // The workers were late lately: this block's jobs stay here. They
        // are not posted, so a worker still spinning after the late block
        // cannot take one either.
        --serialBlocksLeft;
        ++serialBlocks;
        for (int j = count - 1; j >= 0; --j) project->runCableSource(jobs[j], n);
        return;
    }
    using Clock = std::chrono::steady_clock;
    const auto ns = [](Clock::duration d) { return std::chrono::duration<double, std::nano>(d).count(); };
    const Clock::time_point t0 = Clock::now();
    post(count, n);
    const Clock::time_point t1 = Clock::now();
    const int ran = takeJobs(0);
    const Clock::time_point t2 = Clock::now();
    waitForJobs();
    const Clock::time_point t3 = Clock::now();
    judgeBlock(count, ran, ns(t2 - t1), ns(t1 - t0) + ns(t3 - t2));
    if (ran > maxAudioJobs)
        maxAudioJobs = ran;
    else if (ran == 0)
        maxAudioJobs = 0;
}

bool CWorkerPool::judgeBlock(int count, int ran, double ownNs, double waitNs) {
    lastWaitNs = waitNs;
    if (ran > 0) {
        jobTimes[jobTimeNext] = ownNs / ran;
        jobTimeNext = (jobTimeNext + 1) % kJobTimes;
        if (jobTimeCount < kJobTimes) ++jobTimeCount;
        // The lower median: a block in which this thread lost its processor
        // in the middle of its jobs gives a time per job far too long,
        // which, taken for the workers' jobs, excused their stall.
        double sorted[kJobTimes];
        std::copy(jobTimes, jobTimes + jobTimeCount, sorted);
        std::nth_element(sorted, sorted + (jobTimeCount - 1) / 2, sorted + jobTimeCount);
        jobNs = sorted[(jobTimeCount - 1) / 2];
    }
    // What the workers' jobs would have taken on this thread instead. A
    // block whose workers took none paid for waking them for nothing.
    const double theirsNs = jobNs * (count - ran);
    if (!(jobNs > 0.0) || waitNs <= theirsNs) {
        // On time: the next late block starts the fallback small again.
        if (serialBackoff > kMinSerialBlocks) serialBackoff /= 2;
        return false;
    }
    ++lateBlocks;
    if (!lateFallback) return true;
    serialBlocksLeft = serialBackoff;
    if (serialBackoff < kMaxSerialBlocks) serialBackoff *= 2;
    return true;
}
