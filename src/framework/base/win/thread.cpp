#include "../thread.h"

#include <windows.h>
#include <process.h>

// Shared by the object and its thread, freed by whichever lets go last. The
// thread reaches its object only through `owner`, under the lock, so an
// object that is going away can cut the thread off.
struct CThreadLink {
    CRITICAL_SECTION lock;
    CThread* owner;  // null once the object is stopping
    bool running;    // run() has been entered and not yet returned
    LONG refs;
};

namespace {

void releaseLink(CThreadLink* link) {
    if (InterlockedDecrement(&link->refs) != 0) return;
    DeleteCriticalSection(&link->lock);
    delete link;
}

// Runs the thread's work unless its object went away first; its end marks
// the object terminated while the object still exists.
unsigned __stdcall threadEntry(void* param) {
    CThreadLink* link = static_cast<CThreadLink*>(param);
    EnterCriticalSection(&link->lock);
    CThread* t = link->owner;
    link->running = t != nullptr;
    LeaveCriticalSection(&link->lock);
    if (t) {
        t->run();  // may delete t
        EnterCriticalSection(&link->lock);
        if (link->owner) link->owner->terminated = true;
        link->running = false;
        LeaveCriticalSection(&link->lock);
    }
    releaseLink(link);
    return 0;
}

using WaitOnAddressFn = BOOL(WINAPI*)(volatile VOID*, PVOID, SIZE_T, DWORD);
using WakeByAddressFn = VOID(WINAPI*)(PVOID);

struct AddressWait {
    WaitOnAddressFn wait = nullptr;
    WakeByAddressFn wake = nullptr;
};

// Windows 8 and later; on Windows 7 both stay null and threads keep the event.
const AddressWait& addressWait() {
    static const AddressWait calls = [] {
        AddressWait a;
        if (HMODULE m = LoadLibraryA("api-ms-win-core-synch-l1-2-0.dll")) {
            a.wait = reinterpret_cast<WaitOnAddressFn>(reinterpret_cast<void*>(GetProcAddress(m, "WaitOnAddress")));
            a.wake = reinterpret_cast<WakeByAddressFn>(reinterpret_cast<void*>(GetProcAddress(m, "WakeByAddressSingle")));
        }
        if (!a.wait || !a.wake) a = AddressWait();
        return a;
    }();
    return calls;
}

}  // namespace

CThread::CThread() : terminated(false), waitOnStop(true), thread(nullptr), wakeEvent(nullptr), threadId(0) {}

CThread::~CThread() { stop(); }

bool CThread::start() {
    if (thread || link) return false;
    // Resolved here, so signal() and wait() never load a library.
    wordWake = wakeByAddress && addressWait().wait;
    wakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!wakeEvent) return false;
    link = new CThreadLink;
    InitializeCriticalSection(&link->lock);
    link->owner = this;
    link->running = false;
    link->refs = 2;
    unsigned id = 0;
    // The runtime's own thread start, so the C runtime is set up for it.
    uintptr_t h = _beginthreadex(nullptr, 0, threadEntry, link, 0, &id);
    if (!h) {
        link->refs = 1;
        releaseLink(link);
        link = nullptr;
        return false;
    }
    thread = reinterpret_cast<void*>(h);
    threadId = static_cast<int32_t>(id);
    return true;
}

void CThread::signal() {
    if (wordWake) {
        // Only the signal that sets the word can find the thread blocked.
        if (wakeWord.exchange(1, std::memory_order_seq_cst) == 0) addressWait().wake(&wakeWord);
        return;
    }
    if (wakeEvent) SetEvent(wakeEvent);
}

void CThread::wait() {
    if (wordWake) {
        // Returns at once while the word is set; wakes may be spurious.
        int32_t unset = 0;
        while (wakeWord.exchange(0, std::memory_order_seq_cst) == 0)
            addressWait().wait(&wakeWord, &unset, sizeof unset, INFINITE);
        return;
    }
    if (wakeEvent) WaitForSingleObject(wakeEvent, INFINITE);
}

int CThread::waitForExit() {
    // A thread waiting for its own end would wait forever.
    if (!waitOnStop || !thread || GetCurrentThreadId() == static_cast<DWORD>(threadId)) return 0;
    WaitForSingleObject(thread, INFINITE);
    DWORD code = 0;
    GetExitCodeThread(thread, &code);
    return static_cast<int>(code);
}

void CThread::setPriority(int priority) {
    if (thread) SetThreadPriority(thread, priority);
}

void CThread::stop() {
    terminated = true;
    bool runUnderWay = false;
    if (link) {
        // From here the thread never reaches this object again: a thread
        // that has not entered run() yet ends without it.
        EnterCriticalSection(&link->lock);
        link->owner = nullptr;
        runUnderWay = link->running;
        LeaveCriticalSection(&link->lock);
        releaseLink(link);
        link = nullptr;
    }
    if (thread) {
        if (wordWake) signal();
        SetEvent(wakeEvent);
        bool self = GetCurrentThreadId() == static_cast<DWORD>(threadId);
        if (!self && (waitOnStop || runUnderWay)) WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        thread = nullptr;
    }
    // The event goes only when no run() can still wait on it: the thread
    // has ended, never ran, or is this one on its way out of run().
    if (wakeEvent) CloseHandle(wakeEvent);
    wakeEvent = nullptr;
}

void sleepMs(int milliseconds) { Sleep(milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds)); }
