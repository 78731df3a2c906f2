#include "../thread.h"

#include <windows.h>
#include <process.h>

namespace {

// Runs the thread's work; its end marks the thread terminated.
unsigned __stdcall threadEntry(void* self) {
    CThread* t = static_cast<CThread*>(self);
    t->run();
    t->terminated = true;
    return 0;
}

}  // namespace

CThread::CThread() : terminated(false), waitOnStop(true), thread(nullptr), wakeEvent(nullptr), threadId(0) {}

CThread::~CThread() { stop(); }

bool CThread::start() {
    if (thread) return false;
    wakeEvent = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    if (!wakeEvent) return false;
    unsigned id = 0;
    // The runtime's own thread start, so the C runtime is set up for it.
    uintptr_t h = _beginthreadex(nullptr, 0, threadEntry, this, 0, &id);
    if (!h) return false;
    thread = reinterpret_cast<void*>(h);
    threadId = static_cast<int32_t>(id);
    return true;
}

void CThread::signal() {
    if (wakeEvent) SetEvent(wakeEvent);
}

void CThread::wait() {
    if (wakeEvent) WaitForSingleObject(wakeEvent, INFINITE);
}

int CThread::waitForExit() {
    if (!waitOnStop || !thread) return 0;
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
    if (!thread) {
        if (wakeEvent) CloseHandle(wakeEvent);
        wakeEvent = nullptr;
        return;
    }
    SetEvent(wakeEvent);
    waitForExit();
    // The event is released only after the thread is done with it.
    CloseHandle(thread);
    CloseHandle(wakeEvent);
    thread = nullptr;
    wakeEvent = nullptr;
}

void sleepMs(int milliseconds) { Sleep(milliseconds < 0 ? 0 : static_cast<DWORD>(milliseconds)); }
