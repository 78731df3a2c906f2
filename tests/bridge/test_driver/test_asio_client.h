#pragma once
// The test side of the test ASIO driver: loads tonavoq_test_asio.dll from
// the test program's folder, registers it in the prefix as a real driver
// is (its own DllRegisterServer: HKCR\CLSID and HKLM\SOFTWARE\ASIO) and
// resolves its test exports.

#include <cstring>
#include <string>

#include <windows.h>

#include "test_asio_control.h"

// The running test program's folder, with a trailing backslash.
inline std::string testProgramFolder() {
    char path[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    std::string s(path, n);
    size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

struct TestAsioDriver {
    HMODULE module = nullptr;
    TestAsioControl* control = nullptr;
    TestAsioResetProc reset = nullptr;
    TestAsioRunSwitchesProc runSwitches = nullptr;
    TestAsioAskHostProc askHost = nullptr;

    TestAsioConfig& config() { return control->config; }
    TestAsioCounters& counters() { return control->counters; }
    // Output bytes captured from channel c so far.
    std::string captured(int c) const {
        return std::string(reinterpret_cast<const char*>(control->captured[c]),
                           static_cast<size_t>(control->capturedBytes[c].load()));
    }
    void setInput(int c, const void* data, long bytes) {
        if (bytes > kTestAsioSourceBytes) bytes = kTestAsioSourceBytes;
        std::memcpy(control->inputSource[c], data, static_cast<size_t>(bytes));
        control->inputSourceBytes[c] = bytes;
    }
};

// Loaded and registered once per test program; null members when failed.
inline TestAsioDriver& testAsioDriver() {
    static TestAsioDriver d;
    if (d.module) return d;
    std::string path = testProgramFolder() + TEST_ASIO_FILE;
    d.module = LoadLibraryA(path.c_str());
    if (!d.module) return d;
    typedef HRESULT(STDAPICALLTYPE * RegisterProc)();
    RegisterProc reg = reinterpret_cast<RegisterProc>(reinterpret_cast<void*>(GetProcAddress(d.module, "DllRegisterServer")));
    TestAsioControlProc control =
        reinterpret_cast<TestAsioControlProc>(reinterpret_cast<void*>(GetProcAddress(d.module, "testAsioControl")));
    d.reset = reinterpret_cast<TestAsioResetProc>(reinterpret_cast<void*>(GetProcAddress(d.module, "testAsioReset")));
    d.runSwitches =
        reinterpret_cast<TestAsioRunSwitchesProc>(reinterpret_cast<void*>(GetProcAddress(d.module, "testAsioRunSwitches")));
    d.askHost = reinterpret_cast<TestAsioAskHostProc>(reinterpret_cast<void*>(GetProcAddress(d.module, "testAsioAskHost")));
    if (!reg || !control || !d.reset || !d.runSwitches || !d.askHost || FAILED(reg())) {
        d.control = nullptr;
        return d;
    }
    d.control = control();
    return d;
}
