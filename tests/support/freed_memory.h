#pragma once
// While a watch lives, memory given back to operator delete is filled with
// 0xDD and held: a read through a dangling pointer finds the pattern (a
// virtual call through it faults) instead of a block the heap handed out
// again. Only where the test heap replaces new (the x86-64 Windows build,
// where Wine's heap does not poison freed blocks); the native builds run
// under AddressSanitizer, which finds such reads itself.
#include <atomic>

#ifdef TONAVOQ_TEST_HEAP
extern std::atomic<bool> testHeapPoison;
void testHeapReleasePoisoned();
#endif

class PoisonedFrees {
public:
    PoisonedFrees() {
#ifdef TONAVOQ_TEST_HEAP
        testHeapPoison.store(true);
#endif
    }
    ~PoisonedFrees() {
#ifdef TONAVOQ_TEST_HEAP
        testHeapReleasePoisoned();
#endif
    }
    PoisonedFrees(const PoisonedFrees&) = delete;
    PoisonedFrees& operator=(const PoisonedFrees&) = delete;
};
