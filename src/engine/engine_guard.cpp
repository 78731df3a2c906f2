#include "engine/engine_guard.h"

#include <chrono>
#include <thread>

#include "engine/guard_diagnostics.h"
#include "framework/base/thread.h"

namespace {

// One address per thread: who holds the guard.
thread_local char threadMarker;
inline const void* thisThread() { return &threadMarker; }

// The holder's own: where its outermost lock() was called from.
thread_local const void* holdSiteHere = nullptr;
// Model locks the thread holds, of any guard.
thread_local int32_t modelLocksHere = 0;
std::atomic<const void*> longestHoldAt{nullptr};

inline int64_t nowMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

bool CEngineGuard::enterBlock(int32_t waitMicroseconds) {
    int32_t expected = free;
    if (state.compare_exchange_strong(expected, block, std::memory_order_acquire)) {
        owner.store(thisThread(), std::memory_order_relaxed);
        return true;
    }
    // Holders let a waiting block go first, so a run of edits never
    // starves the audio thread.
    blockWaiting.store(true);
    const int64_t start = nowMicroseconds();
    for (unsigned spins = 1;; ++spins) {
        expected = free;
        if (state.compare_exchange_weak(expected, block, std::memory_order_acquire)) {
            blockWaiting.store(false);
            owner.store(thisThread(), std::memory_order_relaxed);
            const int32_t waited = static_cast<int32_t>(nowMicroseconds() - start);
            if (waited > longestWaitUs.load(std::memory_order_relaxed))
                longestWaitUs.store(waited, std::memory_order_relaxed);
            return true;
        }
        if ((spins & 63) == 0) {
            if (nowMicroseconds() - start >= waitMicroseconds) break;
            std::this_thread::yield();
        }
    }
    blockWaiting.store(false);
    skipped.fetch_add(1, std::memory_order_relaxed);
    return false;
}

void CEngineGuard::leaveBlock() {
    owner.store(nullptr, std::memory_order_relaxed);
    state.store(free, std::memory_order_release);
}

__attribute__((noinline)) void CEngineGuard::lock() {
    if (owner.load(std::memory_order_relaxed) == thisThread()) {
        // A block's own thread already holds it; a holder nests.
        if (state.load(std::memory_order_relaxed) == holder) ++depth;
        return;
    }
    // Readers of the model go first: what they walk stays as it is.
    model.lock();
    ++modelLocksHere;
    const int64_t start = nowMicroseconds();
    for (unsigned spins = 1;; ++spins) {
        int32_t expected = free;
        if (!blockWaiting.load() && state.compare_exchange_weak(expected, holder, std::memory_order_acquire)) break;
        if ((spins & 63) == 0) {
            // A block lasts at most a device period: yield first, then
            // sleep, so a long block does not cost a whole core.
            if (nowMicroseconds() - start < 2000)
                std::this_thread::yield();
            else
                sleepMs(1);
        }
    }
    owner.store(thisThread(), std::memory_order_relaxed);
    depth = 1;
    holdSiteHere = __builtin_return_address(0);
    holdStartUs = nowMicroseconds();
}

void CEngineGuard::unlock() {
    if (owner.load(std::memory_order_relaxed) != thisThread() || state.load(std::memory_order_relaxed) != holder)
        return;
    if (--depth > 0) return;
    const int64_t held = nowMicroseconds() - holdStartUs;
    const int32_t us = held > INT32_MAX ? INT32_MAX : static_cast<int32_t>(held);
    owner.store(nullptr, std::memory_order_relaxed);
    state.store(free, std::memory_order_release);
    holds.fetch_add(1, std::memory_order_relaxed);
    if (us > longestHoldUs.load(std::memory_order_relaxed)) {
        longestHoldUs.store(us, std::memory_order_relaxed);
        longestHoldAt.store(holdSiteHere, std::memory_order_relaxed);
    }
    --modelLocksHere;
    model.unlock();
}

bool CEngineGuard::lockModel() {
    if (inBlockHere()) return false;
    model.lock();
    ++modelLocksHere;
    return true;
}

void CEngineGuard::unlockModel() {
    --modelLocksHere;
    model.unlock();
}

bool CEngineGuard::heldHere() const { return owner.load(std::memory_order_relaxed) == thisThread(); }

bool CEngineGuard::inBlockHere() const {
    return heldHere() && state.load(std::memory_order_relaxed) == block;
}

const void* longestGuardHoldSite() { return longestHoldAt.load(std::memory_order_relaxed); }

bool modelLockHeldHere() { return modelLocksHere > 0; }
