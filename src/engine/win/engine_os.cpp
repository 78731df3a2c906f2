/*
 * Wraps a few Windows calls for the engine: a millisecond clock, the processor count, and pinning
 * the calling thread to one processor.
 */
#include "engine/engine_os.h"

#include <windows.h>
#include <mmsystem.h>

uint32_t engineClockMs() { return timeGetTime(); }

int processorCount() {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwNumberOfProcessors > 0 ? static_cast<int>(si.dwNumberOfProcessors) : 1;
}


bool pinToUsableProcessor(int n) {
    // Set on the first call, so a later change of the variable has no effect; the exact value "0"
    // turns pinning off.
    static const bool allowed = [] {
        char v[8];
        const DWORD len = GetEnvironmentVariableA("TONAVOQ_PIN_THREADS", v, sizeof v);
        return !(len == 1 && v[0] == '0');
    }();
    if (!allowed) return false;
    DWORD_PTR process = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || process == 0) return false;
    const int bits = static_cast<int>(sizeof(DWORD_PTR) * 8);
    int usable = 0;
    for (int i = 0; i < bits; ++i)
        if (process & (static_cast<DWORD_PTR>(1) << i)) ++usable;
    // n counts the set bits of the process mask and wraps round: with mask binary 1010 and n = 3,
    // 3 % 2 = 1 picks the second set bit, processor 3.
    n %= usable;
    for (int i = 0; i < bits; ++i)
        if ((process & (static_cast<DWORD_PTR>(1) << i)) && n-- == 0)
            return SetThreadAffinityMask(GetCurrentThread(), static_cast<DWORD_PTR>(1) << i) != 0;
    return false;
}
