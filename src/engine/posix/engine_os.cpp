// Native stand-ins of the engine's system services.
#include "engine/engine_os.h"

#include <sched.h>
#include <time.h>
#include <unistd.h>

uint32_t engineClockMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<uint32_t>(t.tv_sec * 1000u + t.tv_nsec / 1000000);
}

int processorCount() {
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int>(n) : 1;
}

bool pinCurrentThread(uint32_t mask) {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int i = 0; i < 32; ++i)
        if (mask & (1u << i)) CPU_SET(i, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}
