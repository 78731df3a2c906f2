#pragma once
// The engine guard: who may touch the graph now. The audio thread holds it
// for the length of a block; any other thread (the GUI, a test) holds it
// between blocks to change what blocks read: lists of the graph and the
// song, project replacement, an offline job's start, transport requests.
//
// Structural changes are made only by a holder, so the audio thread never
// sees a list half changed and never allocates or frees for an edit, and a
// thread that walks the model without holding the guard sees only changes
// it made itself.
//
// A block waits a bounded time for a holder to let go (a part of the block
// period); when the time runs out the block is silent and counted. Holders
// keep it for microseconds: an edit, not a file read.
//
// Walks that only read what holders change (a view painting the song, the
// peaks of a shown sample) take the model lock instead: holders wait for
// it, blocks never do, so a walk that grows with the song costs no block.
// Blocks change nothing such a walk reads except single values (atomics).

#include <atomic>
#include <cstdint>
#include <mutex>

class CEngineGuard {
public:
    CEngineGuard() = default;
    CEngineGuard(const CEngineGuard&) = delete;
    CEngineGuard& operator=(const CEngineGuard&) = delete;

    // Audio thread, at the start of a block: true when the block may run.
    // Waits at most waitMicroseconds for another holder; false (a skipped,
    // counted block) when the holder kept it longer.
    bool enterBlock(int32_t waitMicroseconds);
    void leaveBlock();

    // Any thread but a block's own: holds the engine until unlock. Waits
    // for a running block to end. Recursive on the holding thread; inside a
    // block, on the block's thread, it holds already and returns at once.
    // Takes the model lock first.
    void lock();
    void unlock();

    // The model lock alone: no holder changes the model until unlockModel,
    // and blocks go on. Recursive, and taken by lock() as well. On a
    // block's own thread it takes nothing and answers false (a block
    // already excludes holders and must never wait for one); unlockModel
    // only after true.
    bool lockModel();
    void unlockModel();
    // True when the calling thread holds the guard (as a block or a holder).
    bool heldHere() const;
    // True when the calling thread is running a block under the guard.
    bool inBlockHere() const;

    // Blocks that gave up waiting and stayed silent.
    uint32_t skippedBlocks() const { return skipped.load(std::memory_order_relaxed); }
    // True while a block waits for a holder to let go.
    bool blockIsWaiting() const { return blockWaiting.load(std::memory_order_relaxed); }
    // The longest a block waited for a holder, in microseconds.
    int32_t longestWait() const { return longestWaitUs.load(std::memory_order_relaxed); }

    // Holds (outermost lock to unlock) since the last reset, and the longest
    // of them in microseconds: what a block may have waited for.
    uint32_t holdCount() const { return holds.load(std::memory_order_relaxed); }
    int32_t longestHold() const { return longestHoldUs.load(std::memory_order_relaxed); }
    void resetHoldFigures() {
        holds.store(0, std::memory_order_relaxed);
        longestHoldUs.store(0, std::memory_order_relaxed);
    }

private:
    enum { free = 0, block = 1, holder = 2 };
    std::atomic<int32_t> state{free};
    std::atomic<const void*> owner{nullptr};
    std::atomic<bool> blockWaiting{false};
    int32_t depth = 0;  // the holder's own, recursive count
    int64_t holdStartUs = 0;  // the holder's own
    std::atomic<uint32_t> skipped{0};
    std::atomic<int32_t> longestWaitUs{0};
    std::atomic<uint32_t> holds{0};
    std::atomic<int32_t> longestHoldUs{0};
    std::recursive_mutex model;
};

// Holds a guard for a scope.
class CEngineLock {
public:
    explicit CEngineLock(CEngineGuard& guard) : guard(guard) { guard.lock(); }
    ~CEngineLock() { guard.unlock(); }
    CEngineLock(const CEngineLock&) = delete;
    CEngineLock& operator=(const CEngineLock&) = delete;

private:
    CEngineGuard& guard;
};

// Holds a guard's model lock for a scope.
class CModelReadLock {
public:
    explicit CModelReadLock(CEngineGuard& guard) : guard(&guard), locked(guard.lockModel()) {}
    ~CModelReadLock() {
        if (locked) guard->unlockModel();
    }
    CModelReadLock(const CModelReadLock&) = delete;
    CModelReadLock& operator=(const CModelReadLock&) = delete;

private:
    CEngineGuard* guard;
    bool locked;
};
