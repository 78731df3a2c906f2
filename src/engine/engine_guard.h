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

#include <atomic>
#include <cstdint>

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
    void lock();
    void unlock();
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

private:
    enum { free = 0, block = 1, holder = 2 };
    std::atomic<int32_t> state{free};
    std::atomic<const void*> owner{nullptr};
    std::atomic<bool> blockWaiting{false};
    int32_t depth = 0;  // the holder's own, recursive count
    std::atomic<uint32_t> skipped{0};
    std::atomic<int32_t> longestWaitUs{0};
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
