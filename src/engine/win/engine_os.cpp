#include "engine/engine_os.h"

#include <windows.h>
#include <mmsystem.h>

uint32_t engineClockMs() { return timeGetTime(); }

int processorCount() {
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    return si.dwNumberOfProcessors > 0 ? static_cast<int>(si.dwNumberOfProcessors) : 1;
}

bool pinCurrentThread(uint32_t mask) { return SetThreadAffinityMask(GetCurrentThread(), mask) != 0; }
