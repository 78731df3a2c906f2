// The real program and the real save loop in processes of their own.
#include <gtest/gtest.h>

#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <random>
#include <string>

#include "app/project_file.h"
#include "engine/project.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/mem_stream.h"
#include "test_support.h"

namespace {

// A path of the build (Unix) as Wine sees it.
std::string windowsPath(const char* unixPath) {
    std::string p = std::string("Z:") + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

struct Child {
    PROCESS_INFORMATION pi = {};
    bool start(const std::string& exe, const std::string& args) {
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        std::string line = "\"" + exe + "\" " + args;
        // Wine may refuse a start while a killed process is still going away.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
                return true;
            std::printf("CreateProcess failed (%lu), trying again\n", GetLastError());
            Sleep(100);
        }
        return false;
    }
    DWORD wait(DWORD ms) {
        if (WaitForSingleObject(pi.hProcess, ms) != WAIT_OBJECT_0) return STILL_ACTIVE;
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        return code;
    }
    void kill() {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 10000);
    }
    ~Child() {
        if (pi.hProcess) {
            if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) kill();
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

// Opens the project file as the program does; its tempo, or 0 when the
// file is not a whole project of one of the two versions.
float openedVersion(const std::string& path) {
    CMemStream m;
    if (!m.loadFromFile(CStr(path.c_str()))) return 0.0f;
    // The padding must be one letter throughout: no mix of two saves.
    int a = 0, b = 0;
    for (int i = 0; i < m.size; ++i) {
        a += m.buffer[i] == 'A';
        b += m.buffer[i] == 'B';
    }
    if (a >= (4 << 20) && b >= (4 << 20)) return 0.0f;
    CProject p(nullptr, true);
    CProjectFileHost host;
    if (!readProject(&p, &host, &m) || host.messages.count() > 0) return 0.0f;
    float t = p.setTempoValue;
    if (t == 100.0f && a < (4 << 20)) return 0.0f;
    if (t == 140.0f && b < (4 << 20)) return 0.0f;
    return t;
}

TEST(SaveUnderKill, AProjectKilledWhileSavingIsTheOldOrTheNewVersion) {
    const std::string dir = testTempDir();
    const std::string target = dir + "killed.qv";
    const std::string child = windowsPath(TONAVOQ_SAVE_CHILD);
    {
        Child first;
        ASSERT_TRUE(first.start(child, "\"" + target + "\" 1"));
        ASSERT_EQ(first.wait(30000), 0u);
    }
    ASSERT_EQ(openedVersion(target), 100.0f);
    std::mt19937 random(23);
    std::uniform_int_distribution<int> delay(0, 400);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
    int kills = 0, versions[2] = {0, 0};
    for (; kills < 25 && std::chrono::steady_clock::now() < deadline; ++kills) {
        Child c;
        ASSERT_TRUE(c.start(child, "\"" + target + "\""));
        Sleep(150 + delay(random));
        c.kill();
        float t = openedVersion(target);
        ASSERT_TRUE(t == 100.0f || t == 140.0f) << "after kill " << kills;
        ++versions[t == 140.0f];
        // A save cut short leaves its temporary file; the next save would
        // take the next name, so clear them to keep the folder small.
        CStrList folders, files;
        listFolder(CStr(dir.c_str()), CStr(), &folders, &files, false);
        for (int i = 0; i < files.count(); ++i)
            if (files.getAt(i).find("temp_file_name") == 0) deleteFile(CStr(dir.c_str()) + files.getAt(i));
    }
    EXPECT_GE(kills, 20);
    std::printf("kills %d: old/new version %d/%d\n", kills, versions[0], versions[1]);
}

struct WindowSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK matchProgramWindow(HWND h, LPARAM l) {
    WindowSearch* s = reinterpret_cast<WindowSearch*>(l);
    DWORD p = 0;
    GetWindowThreadProcessId(h, &p);
    char cls[32] = {0};
    GetClassNameA(h, cls, sizeof cls);
    if (p == s->pid && IsWindowVisible(h) && std::string(cls) == "QV3APP" &&
        (GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW)) {
        s->found = h;
        return FALSE;
    }
    return TRUE;
}

HWND findProgramWindow(DWORD pid) {
    WindowSearch s = {pid, nullptr};
    EnumWindows(matchProgramWindow, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

HWND waitForWindow(DWORD pid, int ms) {
    for (int t = 0; t < ms; t += 50) {
        if (HWND h = findProgramWindow(pid)) return h;
        Sleep(50);
    }
    return nullptr;
}

void pressKey(HWND w, WPARAM vk, char ch) {
    UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
    PostMessageA(w, WM_KEYDOWN, vk, 1 | (scan << 16));
    (void)ch;  // the program's own loop translates the key into its character
    PostMessageA(w, WM_KEYUP, vk, 1 | (scan << 16) | (3u << 30));
}

std::string readText(const std::string& path) {
    CMemStream m;
    if (!m.loadFromFile(CStr(path.c_str()))) return std::string();
    return std::string(reinterpret_cast<char*>(m.buffer), m.size);
}

int statusValue(const std::string& status, const char* key) {
    size_t at = status.find(std::string(key) + "=");
    return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + std::strlen(key) + 1);
}

TEST(Program, StartsPlaysSavesReopensAndExitsCleanly) {
    const std::string dir = testTempDir();
    const std::string exe = dir + "tonavoQV2.exe";
    ASSERT_TRUE(CopyFileA(windowsPath(TONAVOQ_PROGRAM).c_str(), exe.c_str(), FALSE));
    const std::string song = dir + "song.qv";
    {
        CProject p(nullptr, true);
        p.createPorts();
        p.setTempo(128.0f);
        p.tempo = 128.0f;
        CProjectFileHost host;
        host.pages.add(CStr("Modular"));
        CFileStream s(CStr(song.c_str()), 1);
        writeProject(&p, &host, &s);
    }
    const std::string before = readText(song);
    CIniFile ini(CStr((dir + "tonavoQV.ini").c_str()));
    ini.writeInt(CStr("options"), CStr("startwith"), 2);
    ini.writeInt(CStr("options"), CStr("check-updates"), 1);
    ini.writeString(CStr("last"), CStr("project"), CStr(song.c_str()));
    ini.writeInt(CStr("audio"), CStr("driver"), 1);
    // Plain "s" saves here, so the test needs no held Ctrl key.
    ini.writeString(CStr("shortcuts"), CStr("save"), CStr("0,115"));
    const std::string status = dir + "status.txt";
    SetEnvironmentVariableA("TONAVOQ_STATUS_FILE", status.c_str());

    for (int run = 0; run < 2; ++run) {
        Child program;
        ASSERT_TRUE(program.start(exe, ""));
        HWND w = waitForWindow(program.pi.dwProcessId, 30000);
        ASSERT_TRUE(w) << "run " << run;
        char title[64] = {0};
        GetWindowTextA(w, title, sizeof title);
        EXPECT_STREQ(title, "tonavoQV 3.0");
        Sleep(500);
        pressKey(w, VK_RETURN, '\r');  // play
        Sleep(3000);
        pressKey(w, VK_RETURN, '\r');  // stop
        Sleep(300);
        if (run == 0) {
            pressKey(w, 'L', 'l');  // loop on: a change the save must keep
            Sleep(200);
            pressKey(w, 'S', 's');  // save to the open project's file
            Sleep(1000);
        }
        PostMessageA(w, WM_CLOSE, 0, 0);
        EXPECT_EQ(program.wait(20000), 0u) << "run " << run;
        const std::string s = readText(status);
        EXPECT_EQ(statusValue(s, "driver"), 1) << s;
        EXPECT_EQ(statusValue(s, "running"), 1) << s;
        EXPECT_GT(statusValue(s, "blocks"), 20) << s;  // the callback ran while playing
        EXPECT_GT(statusValue(s, "position"), 0) << s;
        EXPECT_EQ(statusValue(s, "loop"), 1) << s;  // set by the key, then kept by the saved project
        // The GUI thread runs in a single-threaded COM apartment, as the
        // shell's ShellExecute of the Help menu asks.
        EXPECT_EQ(statusValue(s, "com"), 1) << s;
        DeleteFileA(status.c_str());
        if (run == 0) {
            const std::string after = readText(song);
            EXPECT_EQ(after.substr(0, 7), std::string("\x03\0\0\0QVF", 7));
            CProject reopened(nullptr, true);
            CMemStream m;
            ASSERT_TRUE(m.loadFromFile(CStr(song.c_str())));
            CProjectFileHost host;
            ASSERT_TRUE(readProject(&reopened, &host, &m));
            EXPECT_EQ(reopened.loopOn, 1);
            EXPECT_FLOAT_EQ(reopened.setTempoValue, 128.0f);
        }
    }
    EXPECT_EQ(ini.readString(CStr("recent"), CStr("0"), CStr()), song.c_str());
    // Nothing left behind but the program, its settings and the project.
    CStrList folders, files;
    listFolder(CStr(dir.c_str()), CStr(), &folders, &files, false);
    std::string names;
    for (int i = 0; i < files.count(); ++i) names += std::string(files.getAt(i).text()) + " ";
    EXPECT_EQ(files.count(), 3) << names;
    SetEnvironmentVariableA("TONAVOQ_STATUS_FILE", nullptr);
}

}  // namespace
