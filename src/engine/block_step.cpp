// Audio thread and engine workers: the per-block step claims.
#include "engine/block_step.h"

#include <thread>

#if !defined(_WIN32)
#include <pthread.h>
#endif
#if defined(__SSE2__) || defined(_M_X64) || defined(__x86_64__)
#include <emmintrin.h>
#define TONAVOQ_PAUSE() _mm_pause()
#else
#define TONAVOQ_PAUSE() ((void)0)
#endif

namespace {

// The calling thread's identity, read without a call: on Windows the
// address of its thread block (its self pointer in the segment register).
inline uintptr_t threadToken() {
#if defined(_WIN32) && defined(__x86_64__)
    uintptr_t t;
    __asm__("movq %%gs:0x30, %0" : "=r"(t));
    return t;
#elif defined(_WIN32) && defined(__i386__)
    uintptr_t t;
    __asm__("movl %%fs:0x18, %0" : "=r"(t));
    return t;
#else
    return static_cast<uintptr_t>(pthread_self());
#endif
}

// What a waiting thread waits for, by thread identity. Slots are taken on a
// thread's first wait and kept (a later thread with the same identity takes
// the slot over, which is right: the identity is then free).
struct CWaitSlot {
    std::atomic<uintptr_t> token{0};
    std::atomic<CBlockStep*> waitingFor{nullptr};
};
constexpr int kSlots = 64;
CWaitSlot slots[kSlots];
// Shared by threads beyond the table: they still wait correctly; only a cycle
// spread over two of them could be taken for one.
CWaitSlot overflowSlot;

CWaitSlot* slotOf(uintptr_t token, bool take) {
    for (CWaitSlot& s : slots) {
        uintptr_t t = s.token.load();
        if (t == token) return &s;
        if (t == 0) {
            if (!take) return nullptr;
            uintptr_t expected = 0;
            if (s.token.compare_exchange_strong(expected, token) || expected == token) return &s;
        }
    }
    return take ? &overflowSlot : nullptr;
}

// True when `me` waiting for `step` would close a circle of waiting threads.
bool closesCircle(CBlockStep* step, uintptr_t me) {
    for (int hops = 0; hops <= kSlots && step; ++hops) {
        const uintptr_t owner = step->owner.load();
        if (owner == 0) return false;
        if (owner == me) return true;
        CWaitSlot* s = slotOf(owner, false);
        if (!s) return false;
        step = s->waitingFor.load();
        if (step && step->state.load() != CBlockStep::running) return false;
    }
    return false;
}

}  // namespace

bool CBlockStep::claim() {
    int32_t expected = idle;
    const uintptr_t me = threadToken();
    if (state.compare_exchange_strong(expected, running, std::memory_order_acq_rel, std::memory_order_acquire)) {
        owner.store(me, std::memory_order_release);
        return true;
    }
    if (expected == done) return false;
    // Running on this thread: a cable cycle came back to it.
    if (owner.load(std::memory_order_acquire) == me) return false;
    CWaitSlot* slot = slotOf(me, true);
    slot->waitingFor.store(this);
    unsigned spins = 0;
    while (state.load(std::memory_order_acquire) == running) {
        if (closesCircle(this, me)) break;
        TONAVOQ_PAUSE();
        if ((++spins & 1023) == 0) std::this_thread::yield();
    }
    slot->waitingFor.store(nullptr);
    return false;
}

void CBlockStep::finish() { state.store(done, std::memory_order_release); }
