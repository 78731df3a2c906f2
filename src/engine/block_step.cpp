// Audio thread and engine workers: the per-block step claims.
#include "engine/block_step.h"

#include <thread>

#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
#include <emmintrin.h>
#define TONAVOQ_PAUSE() _mm_pause()
#else
#define TONAVOQ_PAUSE() ((void)0)
#endif

// What the claims know of a thread: which step it waits for, if any.
struct CGraphThread {
    std::atomic<CBlockStep*> waitingFor{nullptr};
    std::atomic<bool> used{false};
};

namespace {

constexpr int kGraphThreads = 64;
CGraphThread graphThreads[kGraphThreads];
// Shared by threads beyond the table: they still wait correctly, only a
// cycle spread over two of them would be taken for a cycle on one thread.
CGraphThread overflowThread;

// A thread's record, taken on its first claim and given back when it ends;
// records are never freed, so a stale owner pointer never dangles.
struct ThreadRecord {
    CGraphThread* record = nullptr;
    ~ThreadRecord() {
        if (record && record != &overflowThread) record->used.store(false);
    }
};
thread_local ThreadRecord threadRecord;

CGraphThread* currentGraphThread() {
    CGraphThread* t = threadRecord.record;
    if (t) return t;
    for (int i = 0; i < kGraphThreads && !t; ++i) {
        bool expected = false;
        if (graphThreads[i].used.compare_exchange_strong(expected, true)) t = &graphThreads[i];
    }
    if (!t) t = &overflowThread;
    threadRecord.record = t;
    return t;
}

// True when `me` waiting for `step` would close a circle of waiting threads.
bool closesCircle(CBlockStep* step, CGraphThread* me) {
    for (int hops = 0; hops <= kGraphThreads && step; ++hops) {
        CGraphThread* owner = step->owner.load();
        if (!owner) return false;
        if (owner == me) return true;
        step = owner->waitingFor.load();
        if (step && step->state.load() != CBlockStep::running) return false;
    }
    return false;
}

}  // namespace

bool CBlockStep::claim() {
    int32_t expected = idle;
    if (state.compare_exchange_strong(expected, running, std::memory_order_acq_rel, std::memory_order_acquire)) {
        owner.store(currentGraphThread(), std::memory_order_release);
        return true;
    }
    if (expected == done) return false;
    CGraphThread* me = currentGraphThread();
    // Running on this thread: a cable cycle came back to it.
    if (owner.load(std::memory_order_acquire) == me) return false;
    me->waitingFor.store(this);
    unsigned spins = 0;
    while (state.load(std::memory_order_acquire) == running) {
        if (closesCircle(this, me)) break;
        TONAVOQ_PAUSE();
        if ((++spins & 1023) == 0) std::this_thread::yield();
    }
    me->waitingFor.store(nullptr);
    return false;
}

void CBlockStep::finish() { state.store(done, std::memory_order_release); }
