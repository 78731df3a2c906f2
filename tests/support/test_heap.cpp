// The plain operator new of the x86-64 test build, made to look like the
// 32-bit program's: there msvcrt's malloc (and so plain new) aligns blocks to
// 8 bytes only. Here every block of plain new and new[] starts 8 bytes past a
// 16-byte boundary, so code that uses aligned SSE loads on memory never
// promised 16 bytes faults in the tests as it would for users. Types that
// ask for more (alignas, __m128 members) still get it through the aligned
// operator new (the build uses -faligned-new=8, as the 32-bit one).
//
// malloc keeps msvcrt's 16 bytes: the x86-64 runtime relies on it (the
// thread records of winpthreads hold a jmp_buf that msvcrt's setjmp writes
// with aligned moves; libstdc++'s exception header is 16-aligned too).
#include <malloc.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

// A test that must see no allocation on a path switches counting on (this
// heap replaces new, so such a test cannot replace it again).
std::atomic<bool> testHeapCounting{false};
std::atomic<long> testHeapAllocations{0};
// The largest block asked for while counting (readers of damaged files
// must not ask for more than the file holds).
std::atomic<size_t> testHeapLargest{0};
// Every byte asked for while counting (what a read builds in all).
std::atomic<size_t> testHeapTotal{0};
// Blocks larger than this are refused, as a full 32-bit heap refuses them
// (plain new throws, nothrow new gives null).
std::atomic<size_t> testHeapLimit{SIZE_MAX};
// While set, a block given back is filled with 0xDD and held instead of
// freed: a read through a dangling pointer sees the pattern (a virtual call
// through it faults) rather than whatever the heap reused the block for.
// Clearing it (testHeapReleasePoisoned) frees the held blocks.
std::atomic<bool> testHeapPoison{false};

namespace {

// The held blocks (malloc's, so holding one never calls new).
std::atomic_flag heldLock = ATOMIC_FLAG_INIT;
void** heldBlocks = nullptr;
size_t heldCount = 0, heldRoom = 0;

void lockHeld() {
    while (heldLock.test_and_set(std::memory_order_acquire)) {
    }
}
void unlockHeld() { heldLock.clear(std::memory_order_release); }

bool holdPoisoned(unsigned char* base, unsigned char* user) {
    const size_t size = _msize(base);
    if (size == static_cast<size_t>(-1)) return false;
    std::memset(user, 0xDD, size - static_cast<size_t>(user - base));
    lockHeld();
    if (heldCount == heldRoom) {
        const size_t room = heldRoom ? heldRoom * 2 : 4096;
        void** grown = static_cast<void**>(realloc(heldBlocks, room * sizeof(void*)));
        if (!grown) {
            unlockHeld();
            return false;
        }
        heldBlocks = grown;
        heldRoom = room;
    }
    heldBlocks[heldCount++] = base;
    unlockHeld();
    return true;
}

// malloc gives 16-byte aligned blocks here; one more 8 or 16 bytes in front
// puts the user block at 8 modulo 16. The byte just before it says which.
void* testNew(size_t n) {
    if (testHeapCounting.load(std::memory_order_relaxed)) {
        testHeapAllocations.fetch_add(1, std::memory_order_relaxed);
        testHeapTotal.fetch_add(n, std::memory_order_relaxed);
        size_t largest = testHeapLargest.load(std::memory_order_relaxed);
        while (n > largest && !testHeapLargest.compare_exchange_weak(largest, n, std::memory_order_relaxed)) {
        }
    }
    if (n > testHeapLimit.load(std::memory_order_relaxed)) return nullptr;
    if (n == 0) n = 1;
    if (n > SIZE_MAX - 16) return nullptr;
    unsigned char* base = static_cast<unsigned char*>(malloc(n + 16));
    if (!base) return nullptr;
    const unsigned char shift = reinterpret_cast<uintptr_t>(base) % 16 == 0 ? 8 : 16;
    unsigned char* p = base + shift;
    p[-1] = shift;
    return p;
}

void testDelete(void* p) {
    if (!p) return;
    unsigned char* q = static_cast<unsigned char*>(p);
    unsigned char* base = q - q[-1];
    if (testHeapPoison.load(std::memory_order_relaxed) && holdPoisoned(base, q)) return;
    free(base);
}

}  // namespace

void testHeapReleasePoisoned() {
    testHeapPoison.store(false);
    lockHeld();
    for (size_t i = 0; i < heldCount; ++i) free(heldBlocks[i]);
    heldCount = 0;
    unlockHeld();
}

void* operator new(size_t n) {
    void* p = testNew(n);
    if (!p) throw std::bad_alloc();
    return p;
}

void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return testNew(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return testNew(n); }
void operator delete(void* p) noexcept { testDelete(p); }
void operator delete[](void* p) noexcept { testDelete(p); }
void operator delete(void* p, size_t) noexcept { testDelete(p); }
void operator delete[](void* p, size_t) noexcept { testDelete(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { testDelete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { testDelete(p); }
