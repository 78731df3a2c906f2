// A recording program killed at random moments leaves a take that opens
// here and in Python's wave module, holding the signal up to less than a
// second before the kill (the record thread rewrites the sizes after every
// buffer it writes). Native build: the child is a program of the build.
#include <gtest/gtest.h>

#ifdef TONAVOQ_RECORD_CHILD
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio_file.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "test_support.h"

extern char** environ;

namespace {

int sampleAt(int64_t n) { return static_cast<int>((n * 37) % 2000 - 1000); }

// The one WAV file of the folder.
std::string takeIn(const std::string& dir) {
    CStrList folders, files;
    listFolder(CStr(dir.c_str()), CStr(), &folders, &files, false);
    for (int i = 0; i < files.count(); ++i)
        if (isAudioFileName(files.getAt(i))) return dir + files.getAt(i).text();
    return std::string();
}

// Python's view of the file: "frames channels width rate", or "" when
// wave cannot read it.
std::string pythonWave(const std::string& path) {
    std::string cmd = "python3 -c 'import sys, wave; w = wave.open(sys.argv[1]); "
                      "d = w.readframes(w.getnframes()); assert len(d) == w.getnframes() * 4; "
                      "print(w.getnframes(), w.getnchannels(), w.getsampwidth(), w.getframerate())' '" +
                      path + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return std::string();
    char line[128] = {};
    std::string out = std::fgets(line, sizeof line, p) ? std::string(line) : std::string();
    pclose(p);
    return out;
}

}  // namespace

TEST(TakeUnderKill, AKilledRecordingLeavesAReadableTakeUpToASecondBeforeTheKill) {
    if (std::system("python3 -c 'import wave' 2>/dev/null") != 0) GTEST_SKIP() << "python3 missing";
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayMs(300, 2500);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int kills = 0;
    double worstLag = 0.0;  // seconds of signal before the kill not in the take
    for (; kills < 8 && std::chrono::steady_clock::now() < deadline; ++kills) {
        const std::string dir = testTempDir();
        const std::string marker = dir + "started";
        const std::string takes = dir + "takes/";
        ASSERT_TRUE(makeFolder(CStr(takes.c_str())));
        std::string exe = TONAVOQ_RECORD_CHILD;
        std::vector<char*> args = {&exe[0], const_cast<char*>(takes.c_str()), const_cast<char*>(marker.c_str()),
                                   nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, exe.c_str(), nullptr, nullptr, args.data(), environ), 0);
        const auto waitUntil = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fileExists(CStr(marker.c_str())) && std::chrono::steady_clock::now() < waitUntil)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(fileExists(CStr(marker.c_str()))) << "the child did not start recording";
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        const double ran = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);

        const std::string path = takeIn(takes);
        ASSERT_FALSE(path.empty()) << "after kill " << kills;
        CAudioFile take;
        ASSERT_TRUE(take.open(CStr(path.c_str()))) << "after kill " << kills;
        ASSERT_EQ(take.channels, 2);
        ASSERT_EQ(take.bits, 16);
        const int n = take.frameCount;
        // The signal up to a second before the kill, sample for sample.
        EXPECT_GE(n, static_cast<int>((ran - 1.0) * 44100.0)) << "after " << ran << " s";
        worstLag = std::max(worstLag, ran - n / 44100.0);
        std::vector<float> both(2 * (static_cast<size_t>(n) + 5));
        take.readRaw(both.data(), 0, n, 1.0);
        for (int i = 0; i < n; ++i) {
            ASSERT_EQ(std::lround(both[2 * (i + 1)] * 32768.0f), sampleAt(i)) << "frame " << i;
            ASSERT_EQ(std::lround(both[2 * (i + 1) + 1] * 32768.0f), -sampleAt(i)) << "frame " << i;
        }
        EXPECT_EQ(pythonWave(path), std::to_string(n) + " 2 2 44100\n") << path;
    }
    EXPECT_GE(kills, 5);
    std::printf("[ %d kills: at most %.2f s before a kill missing from its take ]\n", kills, worstLag);
}
#endif
