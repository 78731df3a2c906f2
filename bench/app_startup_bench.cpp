// Start-up of the real program: from CreateProcess to its main window
// shown, painted and answering messages; then opening a project of 64
// tracks through the main window. Prints the best of several runs.
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "app/project_file.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_stream.h"
#include "framework/base/ini_file.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/app.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "window_bench_support.h"

using benchwin::nowMs;
using benchwin::windowsPath;

namespace {

// Passed through the LPARAM of EnumWindows: pid goes in, h comes back, and h stays null when no
// window matches.
struct WindowSearch {
    DWORD pid;
    HWND h;
};

BOOL CALLBACK matchProgramWindow(HWND h, LPARAM l) {
    WindowSearch* s = reinterpret_cast<WindowSearch*>(l);
    DWORD p = 0;
    GetWindowThreadProcessId(h, &p);
    // Hidden windows, windows of other processes and windows without the WS_EX_APPWINDOW style are
    // passed over. Returning FALSE ends the enumeration at the first match.
    if (p == s->pid && IsWindowVisible(h) && (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW)) {
        s->h = h;
        return FALSE;
    }
    return TRUE;
}

HWND programWindow(DWORD pid) {
    WindowSearch s = {pid, nullptr};
    // EnumWindows also returns FALSE when the callback stops it, so the outcome is read from s.h
    // and not from the call's result.
    EnumWindows(matchProgramWindow, reinterpret_cast<LPARAM>(&s));
    return s.h;
}

// Returns the milliseconds from just before CreateProcess until the window answers, or -1 when the
// process cannot be created, no window turns up or the answer takes over 10 seconds. main skips
// the negative results.
double startOnce(const std::string& exe) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // Quoted because the temporary path may hold spaces. CreateProcessA wants a writable command
    // line, hence &line[0] below.
    std::string line = "\"" + exe + "\"";
    const double t0 = nowMs();
    if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
    HWND h = nullptr;
    double t = -1;
    // At most 4000 looks with a sleep after each miss, so a program that never shows a window is
    // given up after some seconds. The sleep also limits how finely the time is resolved.
    for (int i = 0; i < 4000 && !h; ++i) {
        h = programWindow(pi.dwProcessId);
        if (!h) Sleep(1);
    }
    DWORD_PTR r = 0;
    // Shown windows are painted before the program's loop answers.
    if (h && SendMessageTimeoutA(h, WM_NULL, 0, 0, SMTO_BLOCK, 10000, &r)) t = nowMs() - t0;
    // Posted, not sent, so a slow shutdown does not block here. Without a window nothing is
    // posted, and the wait below ends only when the process exits or after 20 seconds, when it is
    // terminated so that runs don't overlap.
    if (h) PostMessageA(h, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return t;
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    std::string dir = std::string(tmp) + "tonavoq-startup-bench\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string exe = dir + "tonavoQV2.exe";
    // FALSE lets the copy replace one left by an earlier run, so a newly built program is the one
    // measured.
    CopyFileA(windowsPath(TONAVOQ_PROGRAM).c_str(), exe.c_str(), FALSE);
    {
        CIniFile ini(CStr((dir + "tonavoQV.ini").c_str()));
        ini.writeInt(CStr("options"), CStr("startwith"), 0);
        ini.writeInt(CStr("options"), CStr("check-updates"), 1);
        ini.writeInt(CStr("audio"), CStr("driver"), 1);
    }
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        double t = startOnce(exe);
        if (t >= 0 && t < best) best = t;
    }
    std::printf("start-up to the painted main window: %.0f ms (best of 5)\n", best);

    // Opening a project of 64 tracks through the main window.
    setSettingsFilePath(CStr((dir + "bench.ini").c_str()));
    CApp app;
    CProject project(nullptr, true);
    currentProject.store(&project);
    const int32_t flags = windowCaption | windowApp | windowResizable;
    CMainWindow* w = new CMainWindow(&project, &app, nullptr, flags, CStr(), 0, 0, 100, 100);
    project.mainWindow = w;
    project.createPorts();
    CSequencer* seq = new CSequencer(&project);
    seq->createPorts();
    // Every fourth track is audio (3, 7, up to 63), which gives 16 audio and 48 instrument tracks.
    for (int t = 0; t < 64; ++t) seq->linkTrack(t % 4 == 3 ? kTrackAudio : kTrackInstrument, nullptr, -1);
    seq->allocPinBuffers(project.blockSize);
    project.children.add(seq);
    const std::string path = dir + "tracks64.qv";
    w->safeSave(CStr(path.c_str()));
    double bestOpen = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double t0 = nowMs();
        w->openProject(CStr(path.c_str()), false);
        const double t = nowMs() - t0;
        if (t < bestOpen) bestOpen = t;
    }
    std::printf("opening a 64-track project: %.1f ms (best of 5)\n", bestOpen);
    // The same file read alone (no window, no file system).
    double bestRead = 1e9;
    for (int i = 0; i < 5; ++i) {
        CMemStream m;
        // The file is loaded and the host made before the clock starts, so only readProject is
        // timed.
        m.loadFromFile(CStr(path.c_str()));
        CProjectFileHost host;
        const double t0 = nowMs();
        readProject(&project, &host, &m);
        const double t = nowMs() - t0;
        if (t < bestRead) bestRead = t;
    }
    std::printf("reading it alone: %.1f ms (best of 5)\n", bestRead);
    double bestClear = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double t0 = nowMs();
        project.clear();
        const double t = nowMs() - t0;
        if (t < bestClear) bestClear = t;
        // Made again after the time is taken, so the ports don't count towards the clearing.
        project.createPorts();
    }
    std::printf("clearing the project: %.1f ms (best of 5)\n", bestClear);
    // The project lets go of the window before it is deleted, and currentProject is emptied before
    // the local project is destroyed on return.
    project.mainWindow = nullptr;
    delete w;
    currentProject.store(nullptr);
    return 0;
}
