#include "../process.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

bool runProcess(const CStr& program, const CStrList& args) {
    CStr line = buildCommandLine(program, args);
    // CreateProcess may write into the command line.
    std::vector<char> buf(line.text(), line.text() + line.length() + 1);
    STARTUPINFOA si;
    ZeroMemory(&si, sizeof si);
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    ZeroMemory(&pi, sizeof pi);
    // Named by its full path, so no search order can pick another program.
    if (!CreateProcessA(program.text(), buf.data(), nullptr, nullptr, FALSE, CREATE_DEFAULT_ERROR_MODE,
                        nullptr, nullptr, &si, &pi))
        return false;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

int shellOpen(const CStr& pathOrAddress) {
    HINSTANCE r = ShellExecuteA(nullptr, "open", pathOrAddress.text(), nullptr, nullptr, SW_SHOWNORMAL);
    return static_cast<int>(reinterpret_cast<INT_PTR>(r));
}
