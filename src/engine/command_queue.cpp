#include "engine/command_queue.h"

#include "framework/base/thread.h"

namespace {

// One address per thread: who is running the queue.
thread_local char threadMarker;
inline const void* thisThread() { return &threadMarker; }

constexpr int kStepMs = 1;

}  // namespace

CCommandQueue::CCommandQueue()
    : running(false), idleMode(true), idleCounter(0), audioRuns(0), ring(), head(0), tail(0), nested(),
      nestedCount(0), runner(nullptr), spilled(), spilledCount(0) {}

CCommandQueue::~CCommandQueue() {
    for (Entry& e : ring) delete e.command;
    for (int i = 0; i < nestedCount; ++i) delete nested[i].command;
    deleteSpilled();
}

int CCommandQueue::waiting() const {
    return static_cast<int>(head.load(std::memory_order_acquire) - tail.load(std::memory_order_acquire));
}

bool CCommandQueue::runningHere() const { return runner.load() == thisThread(); }

void CCommandQueue::deleteSpilled() {
    // Only while no run can add to the list.
    const void* expected = nullptr;
    if (spilledCount.load() == 0 || !runner.compare_exchange_strong(expected, thisThread())) return;
    int n = spilledCount.exchange(0);
    for (int i = 0; i < n && i < kEntries; ++i) {
        delete spilled[i];
        spilled[i] = nullptr;
    }
    runner.store(nullptr);
}

bool CCommandQueue::waitForConsumer(uint32_t& lastRuns, int& stalledMs) {
    if (idleMode.load()) return true;
    sleepMs(kStepMs);
    uint32_t runs = audioRuns.load();
    if (runs != lastRuns) {
        lastRuns = runs;
        stalledMs = 0;
        return false;
    }
    stalledMs += kStepMs;
    if (stalledMs < stalledAfterMs) return false;
    // No audio-side run for that long: audio is stopped.
    idleMode.store(true);
    return true;
}

bool CCommandQueue::add(CCommand* command, void* arg) {
    if (!command) return false;
    if (runningHere()) {
        // Queued by a running command: runs in the same pass.
        if (nestedCount < kEntries) {
            nested[nestedCount++] = Entry{command, arg};
        } else {
            command->invoke(arg);
            int s = spilledCount.load();
            if (s < kEntries) {
                spilled[s] = command;
                spilledCount.store(s + 1);
            }
        }
        return true;
    }
    deleteSpilled();
    uint32_t lastRuns = audioRuns.load();
    int stalled = 0;
    while (waiting() >= kMaxWaiting) {
        if (waitForConsumer(lastRuns, stalled)) run(true);
    }
    const uint32_t h = head.load(std::memory_order_relaxed);
    Entry& e = ring[h % kEntries];
    // The consumer is past this slot: its old command has run.
    delete e.command;
    e.command = command;
    e.arg = arg;
    head.store(h + 1, std::memory_order_release);
    return true;
}

void CCommandQueue::flush() {
    if (runningHere()) return;
    uint32_t lastRuns = audioRuns.load();
    int stalled = 0;
    while (waiting() > 0) {
        if (waitForConsumer(lastRuns, stalled)) run(true);
    }
    deleteSpilled();
}

void CCommandQueue::drain() {
    for (;;) {
        uint32_t t = tail.load(std::memory_order_relaxed);
        const uint32_t h = head.load(std::memory_order_acquire);
        if (t != h) {
            Entry e = ring[t % kEntries];
            e.command->invoke(e.arg);
            tail.store(t + 1, std::memory_order_release);
            continue;
        }
        if (nestedCount == 0) break;
        // Commands queued by the ones that ran, in order.
        int i = 0;
        while (i < nestedCount) {
            Entry e = nested[i++];
            e.command->invoke(e.arg);
            int s = spilledCount.load();
            if (s < kEntries) {
                spilled[s] = e.command;
                spilledCount.store(s + 1);
            }
        }
        nestedCount = 0;
    }
}

void CCommandQueue::run(bool fromIdle) {
    const void* expected = nullptr;
    if (!runner.compare_exchange_strong(expected, thisThread())) return;
    running.store(true);
    if (fromIdle) {
        int c = idleCounter.fetch_add(1) + 1;
        if (!idleMode.load() && c > 10) idleMode.store(true);
    } else {
        idleMode.store(false);
        idleCounter.store(0);
        audioRuns.fetch_add(1);
    }
    const bool mode = idleMode.load();
    if (mode && fromIdle) {
        int32_t free = 0;
        if (!engineGuard || engineGuard->compare_exchange_strong(free, 2)) {
            drain();
            if (engineGuard) engineGuard->store(0);
        }
    } else if (!mode && !fromIdle) {
        drain();
    }
    running.store(false);
    runner.store(nullptr);
}
