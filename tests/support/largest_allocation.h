#pragma once
// The largest block operator new was asked for while a watch lives. Only
// where the test heap replaces new (the x86-64 Windows build); elsewhere
// largest() is -1 and a test checks nothing with it.
#include <atomic>
#include <cstddef>

#ifdef TONAVOQ_TEST_HEAP
extern std::atomic<bool> testHeapCounting;
extern std::atomic<size_t> testHeapLargest;
#endif

class LargestAllocation {
public:
    LargestAllocation() {
#ifdef TONAVOQ_TEST_HEAP
        testHeapLargest.store(0);
        testHeapCounting.store(true);
#endif
    }
    ~LargestAllocation() { stop(); }
    void stop() {
#ifdef TONAVOQ_TEST_HEAP
        testHeapCounting.store(false);
#endif
    }
    long long largest() const {
#ifdef TONAVOQ_TEST_HEAP
        return static_cast<long long>(testHeapLargest.load());
#else
        return -1;
#endif
    }
};
