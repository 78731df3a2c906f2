#pragma once
// The largest block operator new was asked for while a watch lives, and a
// limit on the blocks it gives. Both work only where the test heap replaces
// new (the x86-64 Windows build); elsewhere largest() is -1 and a test
// checks nothing with it.
#include <atomic>
#include <cstddef>

#ifdef TONAVOQ_TEST_HEAP
extern std::atomic<bool> testHeapCounting;
extern std::atomic<size_t> testHeapLargest;
extern std::atomic<size_t> testHeapTotal;
extern std::atomic<size_t> testHeapLimit;
#endif

class LargestAllocation {
public:
    LargestAllocation() {
#ifdef TONAVOQ_TEST_HEAP
        testHeapLargest.store(0);
        testHeapTotal.store(0);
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
    // Every byte operator new gave (freed or not); -1 without the test heap.
    long long total() const {
#ifdef TONAVOQ_TEST_HEAP
        return static_cast<long long>(testHeapTotal.load());
#else
        return -1;
#endif
    }
};

// While it lives, operator new refuses every block above `bytes`, as the
// 32-bit program's heap does when it runs out. Only where the test heap
// replaces new: elsewhere available() is false and a test skips its check.
class AllocationLimit {
public:
    explicit AllocationLimit(size_t bytes) {
#ifdef TONAVOQ_TEST_HEAP
        testHeapLimit.store(bytes);
#else
        (void)bytes;
#endif
    }
    ~AllocationLimit() { lift(); }
    void lift() {
#ifdef TONAVOQ_TEST_HEAP
        testHeapLimit.store(static_cast<size_t>(-1));
#endif
    }
    static bool available() {
#ifdef TONAVOQ_TEST_HEAP
        return true;
#else
        return false;
#endif
    }
};
