// Native stand-ins of the engine's system services.
#include "engine/engine_os.h"

#include <sched.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

// Monotonic, so setting the system time does not move it. The value wraps after about 49.7 days:
// compare times by unsigned difference.
uint32_t engineClockMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000u + t.tv_nsec / 1000000);
}

int processorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 on failure, which counts as one processor.
    return n > 0 ? static_cast<int>(n) : 1;
}

bool pinToUsableProcessor(int n) {
    static const bool allowed = [] {
        const char* v = getenv("TONAVOQ_PIN_THREADS");
        return !v || strcmp(v, "0") != 0;
    }();
    if (!allowed) return false;
    // The set the process started with, taken once: pinning narrows the
    // calling thread's own set.
    static const cpu_set_t usable = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_SET(0, &set);
        return set;
    }();
    const int count = CPU_COUNT(&usable);
    if (count <= 0) return false;
    // n counts usable processors and wraps: with 2, 3 and 6 usable, n = 4 becomes 1 and picks
    // processor 3.
    n %= count;
    for (int i = 0; i < CPU_SETSIZE; ++i)
        if (CPU_ISSET(i, &usable) && n-- == 0) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(i, &one);
            return sched_setaffinity(0, sizeof one, &one) == 0;
        }
    return false;
}
