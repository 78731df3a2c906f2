#pragma once
// The one thread class every thread of the program derives from.
//
// Protocol: the owner constructs the subclass and calls start(). A worker's
// run() loops: wait(); return when terminated is set; take ALL pending work
// (several signals before a wake-up count as one); repeat. Others hand it
// work and call signal(). The owner stops it by deleting it; a subclass
// whose run() uses its own fields calls stop() first thing in its
// destructor, so the thread has ended before those fields go away.
//
// Deletion is safe in every order: an object deleted before its thread
// reached run() is never run, and once run() has returned the thread
// touches nothing of the object, so run() may delete its own object (a
// one-shot job with waitOnStop cleared cleaning up after itself). Only a
// run() under way on another thread is waited for, whatever waitOnStop says:
// its object must outlive it.

#include <atomic>
#include <cstdint>

#include "base_object.h"

class CThread : public CBase {
public:
    CThread();
    ~CThread() override;

    virtual void run() {}

    // Creates the wake event and the thread; false when either failed.
    bool start();
    void signal();
    // Only from the thread itself: blocks until signalled.
    void wait();
    // With waitOnStop set: blocks until the thread has ended and returns
    // its exit code; else returns 0 at once.
    int waitForExit();
    // Windows thread priority: -2 lowest .. 2 highest, 15 time critical.
    void setPriority(int priority);
    // Sets terminated, wakes the thread and (with waitOnStop, or while its
    // run() is under way) waits for it to end. Never waits when called by
    // the thread itself. Safe to call more than once.
    void stop();

    std::atomic<bool> terminated;
    bool waitOnStop;
    // Set before start() by a thread that only ever waits through wait():
    // where the system has WaitOnAddress (Windows 8 and later) signal() and
    // wait() then go through wakeWord instead of the event. Under Wine an
    // event's signal is a trip through its server (tens of microseconds,
    // paid by the signalling thread), an address wake a futex call.
    bool wakeByAddress = false;
    std::atomic<int32_t> wakeWord{0};  // 1: signalled, not yet waited for
    void* thread;     // system thread handle, none until started
    void* wakeEvent;  // auto-reset event, none until started
    int32_t threadId;

private:
    // What the thread holds instead of the object: it outlives both.
    struct CThreadLink* link = nullptr;
    bool wordWake = false;  // wakeByAddress asked for and the system has it
};

void sleepMs(int milliseconds);
