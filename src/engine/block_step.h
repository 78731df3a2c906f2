#pragma once
// The once-per-block claim of one processing step of a component
// (processBlock, processChannels or outputStage). The project root may run
// components on several threads; a claim makes each step run exactly once
// per block whichever thread reaches it first:
// - the first thread to claim runs the step and then marks it done;
// - the same thread reaching it again while it runs (a cable cycle) gets
//   "skip" at once and reads whatever the buffers hold;
// - another thread waits until it is done, unless that wait would close a
//   circle of threads waiting on each other (a cycle spread over threads):
//   then it skips as the single-threaded cycle guard would.
// prepare resets the claims at the start of every block.

#include <atomic>
#include <cstdint>

struct CBlockStep {
    enum { idle = 0, running = 1, done = 2 };
    CBlockStep() : state(idle), owner(0) {}

    // true: the caller runs the step now and calls finish() after it.
    bool claim();
    // Claims only when idle, never waits: the project root's own re-entry
    // guard, where a second caller returns at once.
    bool tryClaim() {
        int32_t expected = idle;
        return state.compare_exchange_strong(expected, running, std::memory_order_acq_rel);
    }
    void finish();
    void reset() {
        owner.store(0, std::memory_order_relaxed);
        state.store(idle, std::memory_order_relaxed);
    }
    bool isDone() const { return state.load(std::memory_order_acquire) == done; }
    bool isRunning() const { return state.load(std::memory_order_acquire) == running; }

    std::atomic<int32_t> state;
    // The running thread's identity (its thread block's address): cheaper to
    // read than a thread-local variable, which costs a call on Windows.
    std::atomic<uintptr_t> owner;
};
