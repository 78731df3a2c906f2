// The real program on the benchmark's song (64 tracks, 100,000 events,
// 1,000 automation points): tonavoQV2.exe starts with the song as its last
// project, plays two seconds, saves it and closes; the saved file is read
// back. Prints how long each step took and exits non-zero when one fails,
// so a whole-program run on another machine (scripts/test-i686) can use it:
//   scripts/wine-session win32 build/win32 /usr/lib/wine/wine build/win32/bench/program_song_bench.exe
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/project_file.h"
#include "bench_project.h"
#include "engine/project.h"
#include "framework/base/ini_file.h"
#include "framework/base/mem_stream.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "window_bench_support.h"

using benchwin::nowMs;
using benchwin::windowsPath;

namespace {

// Emulated machines are many times slower than real ones: every wait is
// long, and only a step that never ends fails.
constexpr DWORD kStepMs = 300000;

// Carries the wanted process id into the EnumWindows callback and the matching window back out;
// found stays null when nothing matches.
struct WindowSearch {
    DWORD pid;
    HWND found;
};

// Returning FALSE ends the enumeration at the first match, TRUE moves on to the next window. The
// process id test keeps out windows of another running copy, and the visibility and
// WS_EX_APPWINDOW tests pass over hidden or secondary windows of the same class.
BOOL CALLBACK matchProgramWindow(HWND h, LPARAM l) {
    WindowSearch* s = reinterpret_cast<WindowSearch*>(l);
    DWORD p = 0;
    GetWindowThreadProcessId(h, &p);
    char cls[32] = {0};
    GetClassNameA(h, cls, sizeof cls);
    if (p == s->pid && IsWindowVisible(h) && std::strcmp(cls, "QV3APP") == 0 &&
        (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

void pressKey(HWND w, WPARAM vk) {
    // The key data holds a repeat count of 1 in the low word and the scan code from bit 16; the
    // release also sets bits 30 and 31, for a key that was down and is going up. Scan code 0x1C
    // gives 0x001C0001, then 0xC01C0001.
    const UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
    PostMessageA(w, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageA(w, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
}

// The program's loop has served every message posted before this returns.
bool settled(HWND w) {
    DWORD_PTR r = 0;
    // WM_NULL asks nothing of the window, so a non-zero result only shows that its thread answered
    // within kStepMs.
    return SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_BLOCK, kStepMs, &r) != 0;
}

// Joins the two halves of the last write time into one number that can be compared; -1 means the
// attributes could not be read.
int64_t fileStamp(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA a;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &a)) return -1;
    return (static_cast<int64_t>(a.ftLastWriteTime.dwHighDateTime) << 32) | a.ftLastWriteTime.dwLowDateTime;
}

// Takes the number after the first "key=" in the text: "blocks=120" gives 120. A missing key gives
// -1, which fails each check made on these values in main.
int statusValue(const std::string& status, const char* key) {
    const size_t at = status.find(std::string(key) + "=");
    return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + std::strlen(key) + 1);
}

struct SongCount {
    int tracks = 0;
    int events = 0;
};

// Counts over the project's direct children that are sequencers, walking current lanes, their
// parts and each part's linked events. The built and the reopened song both go through here, so
// their totals are comparable.
SongCount countSong(CProject* project) {
    SongCount n;
    for (CComp* c : listItems<CComp>(project->children)) {
        if (c->type != compSequencer) continue;
        CSequencer* seq = static_cast<CSequencer*>(c);
        n.tracks += seq->trackCount();
        for (CLane* lane : listItems<CLane>(seq->currentLanes()))
            for (CPart* part : listItems<CPart>(lane->parts))
                for (CEventNode* e = part->firstEvent(); e; e = e->next) ++n.events;
    }
    return n;
}

// Returns 1 so that a caller can print the reason and return, or store the exit code, in one
// statement.
int fail(const char* what) {
    std::printf("program run FAILED: %s\n", what);
    return 1;
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string dir = std::string(tmp) + "tonavoq-program-song\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    const std::string exe = dir + "tonavoQV2.exe";
    if (!CopyFileA(windowsPath(TONAVOQ_PROGRAM).c_str(), exe.c_str(), FALSE)) return fail("copying the program");
    const std::string song = dir + "bench64.qv";
    // Declared outside the block because the counts are compared with the reopened song at the
    // very end, long after the built project is deleted.
    SongCount built;
    {
        CProject* project = buildBenchProject();
        built = countSong(project);
        CProjectFileHost host;
        CMemStream m;
        if (!writeProject(project, &host, &m) || !m.saveToFile(CStr(song.c_str()))) return fail("writing the song");
        std::printf("song: %d tracks, %d events, %d bytes\n", built.tracks, built.events, m.size);
        delete project;
    }
    {
        CIniFile ini(CStr((dir + "tonavoQV.ini").c_str()));
        ini.writeInt(CStr("options"), CStr("startwith"), 2);  // the last project
        ini.writeInt(CStr("options"), CStr("check-updates"), 1);
        ini.writeString(CStr("last"), CStr("project"), CStr(song.c_str()));
        ini.writeInt(CStr("audio"), CStr("driver"), 1);
        // Plain "s" saves, so no held Ctrl key is needed.
        ini.writeString(CStr("shortcuts"), CStr("save"), CStr("0,115"));
    }
    const std::string status = dir + "status.txt";
    // A status file left by an earlier run would otherwise be read as this run's result.
    DeleteFileA(status.c_str());
    // Must be set before CreateProcessA: the child gets a copy of this environment at its start,
    // since no other block is passed.
    SetEnvironmentVariableA("TONAVOQ_STATUS_FILE", status.c_str());

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    // The quotes keep a temp path with spaces together as one argument; the string is a local
    // variable because CreateProcessA takes a writable command line.
    std::string line = "\"" + exe + "\"";
    const double t0 = nowMs();
    if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, dir.c_str(), &si, &pi))
        return fail("starting the program");
    HWND w = nullptr;
    for (double t = 0; !w && t < kStepMs; t = nowMs() - t0) {
        WindowSearch s = {pi.dwProcessId, nullptr};
        EnumWindows(matchProgramWindow, reinterpret_cast<LPARAM>(&s));
        w = s.found;
        if (!w) {
            // Waiting on the process doubles as the 50 ms pause between searches and leaves the
            // loop early if the program exits before showing a window.
            if (WaitForSingleObject(pi.hProcess, 50) == WAIT_OBJECT_0) break;
        }
    }
    int rc = 0;
    if (!w || !settled(w)) {
        rc = fail("no main window");
    } else {
        std::printf("start with the song to a ready main window: %.0f ms\n", nowMs() - t0);
        // Taken before any key is sent, as the save is recognised by this stamp changing.
        const int64_t before = fileStamp(song);
        pressKey(w, VK_RETURN);  // play
        settled(w);
        Sleep(2000);
        pressKey(w, VK_RETURN);  // stop
        settled(w);
        const double s0 = nowMs();
        pressKey(w, 'S');
        bool saved = false;
        while (!saved && nowMs() - s0 < kStepMs) {
            // The window must answer first; only then is the stamp read. A save still unseen is
            // looked for again after 100 ms, until kStepMs has passed.
            saved = settled(w) && fileStamp(song) != before;
            if (!saved) Sleep(100);
        }
        if (!saved) rc = fail("the song was not saved");
        else std::printf("save: %.0f ms\n", nowMs() - s0);
        // Sent after a failed save too, so the program still gets a chance to close by itself.
        PostMessageA(w, WM_CLOSE, 0, 0);
    }
    // STILL_ACTIVE is 259, not 0, so a program that has to be terminated below still counts as not
    // having exited cleanly. If rc is already set, the earlier failure stands and no second one is
    // printed.
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(pi.hProcess, kStepMs) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
    else TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    SetEnvironmentVariableA("TONAVOQ_STATUS_FILE", nullptr);
    if (code != 0 && rc == 0) rc = fail("the program did not exit cleanly");
    if (rc != 0) return rc;

    CMemStream run;
    run.loadFromFile(CStr(status.c_str()));
    // The length comes from the stream's size, so the text needs no terminating zero.
    const std::string s(reinterpret_cast<char*>(run.buffer), run.size);
    std::printf("played: %d blocks, %d samples, at tick %d\n", statusValue(s, "blocks"), statusValue(s, "samples"),
                statusValue(s, "position"));
    // Being started is not enough: the status must report running as 1, at least one block and a
    // position past tick 0.
    if (statusValue(s, "running") != 1 || statusValue(s, "blocks") <= 0 || statusValue(s, "position") <= 0)
        return fail("the song did not play");

    CMemStream m;
    CProject reopened(nullptr, true);
    CProjectFileHost host;
    // The checks run left to right: the file must load, then parse, and the host must have
    // collected no messages, so a song that opens with complaints fails as well.
    if (!m.loadFromFile(CStr(song.c_str())) || !readProject(&reopened, &host, &m) || host.messages.count() > 0)
        return fail("the saved song does not open");
    const SongCount back = countSong(&reopened);
    std::printf("saved song: %d tracks, %d events, %d bytes\n", back.tracks, back.events, m.size);
    if (back.tracks != built.tracks || back.events != built.events) return fail("the saved song lost tracks or events");
    // Reached only on success; after a failure the song stays in the folder.
    DeleteFileA(song.c_str());
    return 0;
}
