// Native stand-in of the thread class, so pure code that starts threads
// (the engine's worker pool) runs under the native sanitizer builds too. The
// wake event is auto-reset, as on Windows: signals before a wait count once.
#include "../thread.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

struct WakeEvent {
    std::mutex lock;
    std::condition_variable cv;
    bool set = false;
};

}  // namespace

CThread::CThread() : terminated(false), waitOnStop(true), thread(nullptr), wakeEvent(nullptr), threadId(0) {}

CThread::~CThread() { stop(); }

bool CThread::start() {
    if (thread) return false;
    wakeEvent = new WakeEvent;
    thread = new std::thread([this] {
        run();
        terminated = true;
    });
    return true;
}

void CThread::signal() {
    WakeEvent* e = static_cast<WakeEvent*>(wakeEvent);
    if (!e) return;
    {
        std::lock_guard<std::mutex> g(e->lock);
        e->set = true;
    }
    e->cv.notify_one();
}

void CThread::wait() {
    WakeEvent* e = static_cast<WakeEvent*>(wakeEvent);
    if (!e) return;
    std::unique_lock<std::mutex> g(e->lock);
    e->cv.wait(g, [e] { return e->set; });
    e->set = false;
}

int CThread::waitForExit() {
    std::thread* t = static_cast<std::thread*>(thread);
    if (!waitOnStop || !t) return 0;
    if (t->joinable()) t->join();
    return 0;
}

void CThread::setPriority(int priority) {}

void CThread::stop() {
    terminated = true;
    std::thread* t = static_cast<std::thread*>(thread);
    if (t) {
        signal();
        if (waitOnStop) {
            if (t->joinable()) t->join();
        } else if (t->joinable()) {
            t->detach();
        }
        delete t;
        thread = nullptr;
    }
    delete static_cast<WakeEvent*>(wakeEvent);
    wakeEvent = nullptr;
}

void sleepMs(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds));
}
