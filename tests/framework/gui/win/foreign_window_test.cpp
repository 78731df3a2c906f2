// A second running copy of the program has windows of the same class, whose
// user data point into that process. The test runs this test program once
// more as that second copy.

#include <gtest/gtest.h>

#include <string>

#include "framework/base/process.h"
#include "gui_test_support.h"

namespace {

const char kForeignFlag[] = "--tonavoq-foreign-window=";
const int kForeignX = 600, kForeignY = 420, kForeignW = 120, kForeignH = 90;

std::string eventName(const std::string& id, const char* what) { return "tonavoq-foreign-" + id + "-" + what; }

// The child's part: a window of the program's class where the parent can
// see it, kept up until the parent is done looking.
void runForeignCopy(const std::string& id) {
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName(id, "ready").c_str());
    HANDLE done = OpenEventA(SYNCHRONIZE, FALSE, eventName(id, "done").c_str());
    ASSERT_TRUE(ready && done);
    CApp app;
    CWindow* w = new CWindow(&app, nullptr, windowNoFrame, "foreign", kForeignX, kForeignY, kForeignW, kForeignH);
    w->show(false);
    pumpPending();
    SetEvent(ready);
    while (MsgWaitForMultipleObjects(1, &done, FALSE, 20000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) pumpPending();
    delete w;
    CloseHandle(ready);
    CloseHandle(done);
}

std::string childId(const char* commandLine) {
    std::string line = commandLine;
    size_t at = line.find(kForeignFlag);
    if (at == std::string::npos) return std::string();
    at += sizeof kForeignFlag - 1;
    return line.substr(at, line.find(' ', at) - at);
}

}  // namespace

TEST(WindowAtPoint, TakesOnlyTheWindowsOfThisProcess) {
    std::string id = childId(GetCommandLineA());
    if (!id.empty()) {
        runForeignCopy(id);
        return;
    }
    CApp app;
    CWindow* own = new CWindow(&app, nullptr, windowNoFrame, "own", 100, 100, 80, 60);
    own->show(false);
    EXPECT_EQ(windowAtPoint(140, 130), own);

    id = std::to_string(GetCurrentProcessId());
    HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, eventName(id, "ready").c_str());
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, eventName(id, "done").c_str());
    char exe[MAX_PATH] = {0};
    GetModuleFileNameA(nullptr, exe, MAX_PATH);
    CStrList args;
    args.add(CStr("--gtest_filter=WindowAtPoint.TakesOnlyTheWindowsOfThisProcess"));
    args.add(CStr((std::string(kForeignFlag) + id).c_str()));
    CStr line = buildCommandLine(CStr(exe), args);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string mutableLine = line.text();
    ASSERT_TRUE(CreateProcessA(exe, &mutableLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(ready, 20000), WAIT_OBJECT_0) << "the second copy showed no window";

    // The point is over the other copy's window, which is of our class.
    POINT pt = {kForeignX + kForeignW / 2, kForeignY + kForeignH / 2};
    HWND there = WindowFromPoint(pt);
    char cls[16] = {0};
    GetClassNameA(there, cls, sizeof cls);
    DWORD process = 0;
    GetWindowThreadProcessId(there, &process);
    EXPECT_STREQ(cls, windowClassName);
    EXPECT_EQ(process, pi.dwProcessId);
    EXPECT_NE(GetWindowLongPtrA(there, GWLP_USERDATA), 0);
    EXPECT_EQ(windowAtPoint(pt.x, pt.y), nullptr);

    SetEvent(done);
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(ready);
    CloseHandle(done);
    delete own;
}
