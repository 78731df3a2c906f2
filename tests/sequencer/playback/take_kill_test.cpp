// A recording program killed at random moments leaves a take that opens
// here and in Python's wave module, holding the signal up to less than a
// second before the kill (the record thread rewrites the sizes after every
// buffer it writes). The child is a program of the build: natively killed
// by a signal, under Wine by TerminateProcess.
#include <gtest/gtest.h>

#ifdef TONAVOQ_RECORD_CHILD
#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_file.h"
#include "framework/base/file_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "framework/base/str_list.h"
#include "test_support.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace {

int killSampleAt(int64_t n) { return static_cast<int>((n * 37) % 2000 - 1000); }

// The one WAV file of the folder.
std::string takeIn(const std::string& dir) {
    CStrList folders, files;
    listFolder(CStr(dir.c_str()), CStr(), &folders, &files, false);
    for (int i = 0; i < files.count(); ++i)
        if (isAudioFileName(files.getAt(i))) return dir + files.getAt(i).text();
    return std::string();
}

// Python reads the take and prints "frames channels width rate", or
// nothing when wave cannot read it.
const char* const kWaveCheck =
    "import sys, wave\n"
    "w = wave.open(sys.argv[1])\n"
    "d = w.readframes(w.getnframes())\n"
    "assert len(d) == w.getnframes() * 4\n"
    "print(w.getnframes(), w.getnchannels(), w.getsampwidth(), w.getframerate())\n";

#ifdef _WIN32
// Folders under /tmp, which the Linux python sees by their Unix path.
struct Folder {
    std::string unix, windows;
};

// A folder no earlier run left behind: process ids repeat between Wine runs.
Folder newFolder() {
    static int n = 0;
    Folder f;
    for (;;) {
        f.unix = "/tmp/tonavoq-take-kill-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(n++) + "/";
        f.windows = testHostPath(f.unix);
        if (CreateDirectoryA(f.windows.c_str(), nullptr) || GetLastError() != ERROR_ALREADY_EXISTS) return f;
    }
}

struct RecordChild {
    PROCESS_INFORMATION pi = {};
    bool start(const std::string& takes, const std::string& marker) {
        const std::string exe = testHostPath(TONAVOQ_RECORD_CHILD);
        // A backslash before a closing quote would escape it: doubled.
        const std::string folder = takes.back() == '\\' ? takes + "\\" : takes;
        std::string line = "\"" + exe + "\" \"" + folder + "\" \"" + marker + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        // Wine may refuse a start while a killed process is still going away.
        for (int attempt = 0; attempt < 20; ++attempt) {
            if (CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
                return true;
            Sleep(100);
        }
        return false;
    }
    void kill() {
        TerminateProcess(pi.hProcess, 99);
        WaitForSingleObject(pi.hProcess, 10000);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
        pi = {};
    }
    ~RecordChild() {
        if (pi.hProcess) kill();
    }
};

bool havePython() { return fileExists(CStr("Z:\\usr\\bin\\python3")); }

// Wine starts the Linux python but hands back no process to wait for: the
// script's answer appears in a file once it is whole.
std::string pythonWave(const Folder& folder, const std::string& take) {
    const std::string script = folder.unix + "run_check.py";
    const std::string body = std::string("import io, os, sys, contextlib\n"
                                         "out = io.StringIO()\n"
                                         "try:\n"
                                         "    with contextlib.redirect_stdout(out):\n"
                                         "        exec(compile(open(sys.argv[3]).read(), 'check', 'exec'))\n"
                                         "except Exception:\n"
                                         "    out = io.StringIO()\n"
                                         "open(sys.argv[2] + '.part', 'w').write(out.getvalue())\n"
                                         "os.rename(sys.argv[2] + '.part', sys.argv[2])\n");
    const std::string check = folder.unix + "wave_check.py";
    const std::string answer = folder.unix + "answer.txt";
    for (const auto& file : {std::make_pair(script, body), std::make_pair(check, std::string(kWaveCheck))}) {
        CFileStream s(CStr(testHostPath(file.first).c_str()), 1);
        s.write(file.second.data(), static_cast<int>(file.second.size()));
    }
    std::string unixTake = take.substr(2);
    for (char& c : unixTake)
        if (c == '\\') c = '/';
    std::string line = "/usr/bin/python3 " + script + " " + unixTake + " " + answer + " " + check;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA("Z:\\usr\\bin\\python3", &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return "python did not start";
    if (pi.hProcess) CloseHandle(pi.hProcess);
    if (pi.hThread) CloseHandle(pi.hThread);
    const CStr answerPath(testHostPath(answer).c_str());
    for (int waited = 0; waited < 30000 && !fileExists(answerPath); waited += 50) Sleep(50);
    CMemStream m;
    if (!m.loadFromFile(answerPath)) return "python gave no answer";
    return std::string(reinterpret_cast<const char*>(m.buffer), static_cast<size_t>(m.size));
}
#else
struct Folder {
    std::string unix, windows;
};

Folder newFolder() {
    Folder f;
    f.unix = f.windows = testTempDir();
    return f;
}

struct RecordChild {
    pid_t pid = 0;
    bool start(const std::string& takes, const std::string& marker) {
        std::string exe = TONAVOQ_RECORD_CHILD;
        std::vector<char*> args = {&exe[0], const_cast<char*>(takes.c_str()), const_cast<char*>(marker.c_str()),
                                   nullptr};
        return posix_spawn(&pid, exe.c_str(), nullptr, nullptr, args.data(), environ) == 0;
    }
    void kill() {
        ::kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = 0;
    }
    ~RecordChild() {
        if (pid) kill();
    }
};

bool havePython() { return std::system("python3 -c 'import wave' 2>/dev/null") == 0; }

std::string pythonWave(const Folder&, const std::string& path) {
    std::string cmd = "python3 -c '" + std::string(kWaveCheck) + "' '" + path + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return std::string();
    char line[128] = {};
    std::string out = std::fgets(line, sizeof line, p) ? std::string(line) : std::string();
    pclose(p);
    return out;
}
#endif

}  // namespace

TEST(TakeUnderKill, AKilledRecordingLeavesAReadableTakeUpToASecondBeforeTheKill) {
    if (!havePython()) GTEST_SKIP() << "python3 missing";
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayMs(300, 2500);
    int kills = 0;
    double worstLag = 0.0;  // seconds of signal before the kill not in the take
    for (; kills < 8; ++kills) {
        const Folder dir = newFolder();
        const std::string sep = dir.windows.substr(dir.windows.size() - 1);
        const std::string marker = dir.windows + "started";
        const std::string takes = dir.windows + "takes" + sep;
        ASSERT_TRUE(makeFolder(CStr(takes.c_str())));
        RecordChild child;
        ASSERT_TRUE(child.start(takes, marker));
        const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!fileExists(CStr(marker.c_str())) && std::chrono::steady_clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_TRUE(fileExists(CStr(marker.c_str()))) << "the child did not start recording";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        child.kill();
        // The frames the child had fed by the kill, as it counted them: a
        // child that a loaded machine held back fed fewer.
        int64_t fed = 0;
        {
            CFileStream progress(CStr(marker.c_str()), 0);
            if (progress.read(&fed, sizeof fed) != static_cast<int>(sizeof fed)) fed = 0;
        }

        const std::string path = takeIn(takes);
        ASSERT_FALSE(path.empty()) << "after kill " << kills;
        CAudioFile take;
        ASSERT_TRUE(take.open(CStr(path.c_str()))) << "after kill " << kills;
        ASSERT_EQ(take.channels, 2);
        ASSERT_EQ(take.bits, 16);
        const int n = take.frameCount;
        // The signal up to a second before the kill, sample for sample.
        EXPECT_GE(n, fed - 44100) << fed << " frames fed";
        worstLag = std::max(worstLag, static_cast<double>(fed - n) / 44100.0);
        std::vector<float> both(2 * (static_cast<size_t>(n) + 5));
        take.readRaw(both.data(), 0, n, 1.0);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(std::lround(both[2 * (i + 1)] * 32768.0f), killSampleAt(i)) << "frame " << i;
            ASSERT_EQ(std::lround(both[2 * (i + 1) + 1] * 32768.0f), -killSampleAt(i)) << "frame " << i;
        }
        take.close();
        EXPECT_EQ(pythonWave(dir, path), std::to_string(n) + " 2 2 44100\n") << path;
    }
    std::printf("[ %d kills: at most %.2f s before a kill missing from its take ]\n", kills, worstLag);
}
#endif
