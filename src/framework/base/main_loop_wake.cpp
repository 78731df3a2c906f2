/*
 * Keeps the waker callback and a request flag in atomics, so threads share them without a lock.
 */
#include "main_loop_wake.h"

#include <atomic>

namespace {

std::atomic<void (*)()> gWaker{nullptr};
std::atomic<bool> gAsked{false};

}  // namespace

void wakeMainLoop() {
    if (void (*waker)() = gWaker.load(std::memory_order_acquire)) waker();
}

void askMainLoopWake() { gAsked.store(true, std::memory_order_release); }

void passOnMainLoopWake() {
    // The load spares idle polls the exchange, which lets one caller take the request.
    if (gAsked.load(std::memory_order_acquire) && gAsked.exchange(false)) wakeMainLoop();
}

void setMainLoopWaker(void (*waker)()) { gWaker.store(waker, std::memory_order_release); }
