#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <new>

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

// Both wake paths: the event, and the wake word where the system has
// WaitOnAddress (a worker the audio thread signals asks for it).
TEST(CThread, TwoSignalsBeforeAWakeCountAsOneAndTheDestructorJoins) {
    for (bool byAddress : {false, true}) {
        SCOPED_TRACE(byAddress ? "wake word" : "event");
        std::atomic<int> wakes{0};
        std::atomic<bool> ended{false}, gate{false};
        CCountingThread* t = new CCountingThread(wakes, ended, gate);
        t->wakeByAddress = byAddress;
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
}

// Ping-pong: each round signals once the thread has counted the last wake,
// racing its way back into wait(); a lost wake hangs the round.
TEST(CThread, QuickWakesAreNeverLost) {
    for (bool byAddress : {false, true}) {
        SCOPED_TRACE(byAddress ? "wake word" : "event");
        std::atomic<int> wakes{0};
        std::atomic<bool> ended{false}, gate{true};
        CCountingThread t(wakes, ended, gate);
        t.wakeByAddress = byAddress;
        ASSERT_TRUE(t.start());
        const int rounds = 5000;
        for (int i = 1; i <= rounds; ++i) {
            t.signal();
            const DWORD t0 = GetTickCount();
            while (wakes < i && GetTickCount() - t0 < 5000) YieldProcessor();
            ASSERT_EQ(wakes, i);
        }
    }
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

// Deletion in every order. The objects live in storage the test owns, and a
// deleted one is replaced by a tripwire: whatever a thread still does to
// its object after the deletion lands on the tripwire, where it shows.
namespace {

std::atomic<bool> gTripwireRan{false};

class CTripwire : public CThread {
public:
    void run() override { gTripwireRan = true; }
};

alignas(16) unsigned char gStorage[512];

template <typename T>
T* makeInStorage() {
    static_assert(sizeof(T) <= sizeof gStorage, "storage too small");
    return new (gStorage) T;
}

CTripwire* replaceByTripwire(CThread* dead) {
    dead->~CThread();
    gTripwireRan = false;
    return makeInStorage<CTripwire>();
}

HANDLE duplicateThreadHandle(CThread* t) {
    HANDLE h = nullptr;
    DuplicateHandle(GetCurrentProcess(), static_cast<HANDLE>(t->thread), GetCurrentProcess(), &h, SYNCHRONIZE, FALSE,
                    0);
    return h;
}

// Holds every thread that starts while set, at its attach, before its entry
// function runs: the test decides what a new thread finds when it gets going.
std::atomic<HANDLE> gStartGate{nullptr};

void NTAPI holdNewThreads(PVOID, DWORD reason, PVOID) {
    if (reason != DLL_THREAD_ATTACH) return;
    if (HANDLE gate = gStartGate) WaitForSingleObject(gate, 5000);
}

}  // namespace

extern "C" {
__attribute__((section(".CRT$XLB"), used)) PIMAGE_TLS_CALLBACK tonavoqHoldNewThreads = holdNewThreads;
}

namespace {

std::atomic<int> gRuns{0};

class CCountsRuns : public CThread {
public:
    void run() override { ++gRuns; }
};

TEST(CThread, DeletedBeforeItsThreadStartsIsNeverRun) {
    HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    gStartGate = gate;
    gRuns = 0;
    CCountsRuns* t = makeInStorage<CCountsRuns>();
    t->waitOnStop = false;
    ASSERT_TRUE(t->start());
    HANDLE h = duplicateThreadHandle(t);
    CTripwire* tripwire = replaceByTripwire(t);  // deleted while the thread is held at its start
    gStartGate = nullptr;
    SetEvent(gate);
    ASSERT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(gRuns, 0);
    EXPECT_FALSE(gTripwireRan);
    EXPECT_FALSE(tripwire->terminated);
    tripwire->~CTripwire();
    CloseHandle(h);
    CloseHandle(gate);
}

// A one-shot job that deletes itself at the end of its run.
class CSelfDeleting : public CThread {
public:
    void run() override {
        ++gRuns;
        replaceByTripwire(this);
    }
};

TEST(CThread, RunMayDeleteItsOwnObject) {
    for (bool waitOnStop : {false, true}) {
        SCOPED_TRACE(waitOnStop);
        gRuns = 0;
        CSelfDeleting* t = makeInStorage<CSelfDeleting>();
        t->waitOnStop = waitOnStop;
        HANDLE gate = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        gStartGate = gate;  // the handle is copied before the thread can delete its object
        ASSERT_TRUE(t->start());
        HANDLE h = duplicateThreadHandle(t);
        gStartGate = nullptr;
        SetEvent(gate);
        // The thread's own stop neither waits for itself nor touches the
        // object once run() has returned.
        ASSERT_EQ(WaitForSingleObject(h, 5000), WAIT_OBJECT_0);
        EXPECT_EQ(gRuns, 1);
        CTripwire* tripwire = reinterpret_cast<CTripwire*>(gStorage);
        EXPECT_FALSE(tripwire->terminated);
        EXPECT_FALSE(gTripwireRan);
        tripwire->~CTripwire();
        CloseHandle(h);
        CloseHandle(gate);
    }
}

// A worker whose run() still uses its object after the wake-up that stops it.
class CSlowToStop : public CThread {
public:
    ~CSlowToStop() override { stop(); }
    void run() override {
        entered = true;
        wait();
        Sleep(50);
        passes = passes + 1;
        returned = true;
    }
    std::atomic<bool> entered{false};
    int passes = 0;
    static std::atomic<bool> returned;
};
std::atomic<bool> CSlowToStop::returned{false};

TEST(CThread, DeletionWaitsForARunUnderWayWhateverWaitOnStopSays) {
    for (bool waitOnStop : {false, true}) {
        SCOPED_TRACE(waitOnStop);
        CSlowToStop::returned = false;
        CSlowToStop* t = makeInStorage<CSlowToStop>();
        t->waitOnStop = waitOnStop;
        ASSERT_TRUE(t->start());
        for (int i = 0; i < 5000 && !t->entered; ++i) Sleep(1);
        ASSERT_TRUE(t->entered);
        t->~CSlowToStop();
        EXPECT_TRUE(CSlowToStop::returned);
    }
}

}  // namespace
