#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>

#include "framework/base/thread.h"

namespace {

// A worker by the protocol: wait, stop when terminated, else one pass.
// It holds at a gate first, so signals can pile up before its first wait.
class CCountingThread : public CThread {
public:
    CCountingThread(std::atomic<int>& wakes, std::atomic<bool>& ended, std::atomic<bool>& gate)
        : wakes(wakes), ended(ended), gate(gate) {}
    ~CCountingThread() override { stop(); }
    void run() override {
        while (!gate) Sleep(1);
        for (;;) {
            wait();
            if (terminated) break;
            ++wakes;
        }
        ended = true;
    }
    std::atomic<int>& wakes;
    std::atomic<bool>& ended;
    std::atomic<bool>& gate;
};

bool waitFor(const std::atomic<int>& v, int value) {
    for (int i = 0; i < 5000 && v < value; ++i) Sleep(1);
    return v >= value;
}

TEST(CThread, TwoSignalsBeforeAWakeCountAsOneAndTheDestructorJoins) {
    std::atomic<int> wakes{0};
    std::atomic<bool> ended{false}, gate{false};
    CCountingThread* t = new CCountingThread(wakes, ended, gate);
    EXPECT_FALSE(t->terminated);
    EXPECT_TRUE(t->waitOnStop);
    ASSERT_TRUE(t->start());
    EXPECT_NE(t->threadId, 0);
    t->signal();
    t->signal();
    gate = true;
    ASSERT_TRUE(waitFor(wakes, 1));
    Sleep(100);
    EXPECT_EQ(wakes, 1);
    // A later signal is a new wake-up.
    t->signal();
    ASSERT_TRUE(waitFor(wakes, 2));
    delete t;  // blocked in wait: the destructor wakes it and waits for its end
    EXPECT_TRUE(ended);
    EXPECT_EQ(wakes, 2);
}

class COneShot : public CThread {
public:
    void run() override { done = true; }
    std::atomic<bool> done{false};
};

TEST(CThread, OneShotEndsOnItsOwnAndIsMarkedTerminated) {
    COneShot t;
    ASSERT_TRUE(t.start());
    EXPECT_EQ(t.waitForExit(), 0);
    EXPECT_TRUE(t.done);
    EXPECT_TRUE(t.terminated);
    t.waitOnStop = false;
    EXPECT_EQ(t.waitForExit(), 0);
}

TEST(CThread, NeverStartedOnlySetsTerminated) {
    CThread* t = new CThread;
    t->signal();
    EXPECT_EQ(t->waitForExit(), 0);
    delete t;
}

TEST(CThread, SetPriority) {
    std::atomic<int> wakes{0};
    std::atomic<bool> ended{false}, gate{true};
    CCountingThread t(wakes, ended, gate);
    ASSERT_TRUE(t.start());
    t.setPriority(1);
    EXPECT_EQ(GetThreadPriority(static_cast<HANDLE>(t.thread)), 1);
    t.setPriority(-2);
    EXPECT_EQ(GetThreadPriority(static_cast<HANDLE>(t.thread)), -2);
}

}  // namespace
