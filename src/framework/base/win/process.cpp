#include "../process.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

namespace {

// Starts the program (a full path) with the arguments: no inherited
// handles, the caller's environment and folder. False when it did not start.
bool startProcess(const CStr& program, const CStrList& args, DWORD flags, PROCESS_INFORMATION* pi) {
    CStr line = buildCommandLine(program, args);
    // CreateProcess may write into the command line.
    std::vector<char> buf(line.text(), line.text() + line.length() + 1);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    ZeroMemory(pi, sizeof *pi);
    // Named by its full path, so no search order can pick another program.
    return CreateProcessA(program.text(), buf.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE | flags,
                          nullptr, nullptr, &si, pi) != 0;
}

}  // namespace

bool runProcess(const CStr& program, const CStrList& args) {
    PROCESS_INFORMATION pi;
    if (!startProcess(program, args, 0, &pi)) return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Detached: a console program gets no console (nor a console host that
// outlives it).
CProcessResult runProcessAndWait(const CStr& program, const CStrList& args, uint32_t timeoutMs,
                                 const volatile int32_t* cancel) {
    CProcessResult r;
    PROCESS_INFORMATION pi;
    if (!startProcess(program, args, DETACHED_PROCESS, &pi)) {
        r.error = GetLastError();
        return r;
    }
    CloseHandle(pi.hThread);
    // Waits in slices so that a cancel is seen within 50 ms.
    const DWORD start = GetTickCount();
    r.end = kProcessTimedOut;
    for (;;) {
        const DWORD waited = GetTickCount() - start;
        if (waited >= timeoutMs) break;
        const DWORD slice = timeoutMs - waited < 50 ? timeoutMs - waited : 50;
        if (WaitForSingleObject(pi.hProcess, slice) == WAIT_OBJECT_0) {
            r.end = kProcessExited;
            break;
        }
        if (cancel && *cancel) {
            r.end = kProcessCancelled;
            break;
        }
    }
    if (r.end == kProcessExited) {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        r.exitCode = code;
    } else {
        // Its output must not be written on after the caller deletes it.
        // A process ended while it still starts up may not go at the first
        // request: ask again until it has gone, for at most 5 s.
        for (int tries = 0; tries < 25; ++tries) {
            TerminateProcess(pi.hProcess, 1);
            if (WaitForSingleObject(pi.hProcess, 200) == WAIT_OBJECT_0) break;
        }
    }
    CloseHandle(pi.hProcess);
    return r;
}

int shellOpen(const CStr& pathOrAddress) {
    HINSTANCE r = ShellExecuteA(nullptr, "open", pathOrAddress.text(), nullptr, nullptr, SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<INT_PTR>(r));
}
