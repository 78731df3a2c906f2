/*
 * Picks Windows or POSIX calls at compile time, so tests can share one set of path and timing
 * helpers. testDataPath goes through testHostPath, which only rewrites text; testTempDir and
 * testResolvedPath ask the file system. The only state kept between calls is testTempDir's atomic
 * counter.
 */
#include "test_support.h"

#include <atomic>
#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#include <unistd.h>
#endif

char testPathSep() {
#ifdef _WIN32
    return '\\';
#else
    return '/';
#endif
}

std::string testTempDir() {
    static std::atomic<int> counter{0};
#ifdef _WIN32
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    // A name left by an earlier process with the same id is skipped by trying the next count.
    for (;;) {
        char dir[MAX_PATH + 64];
        snprintf(dir, sizeof dir, "%stonavoq-test-%lu-%d", tmp, GetCurrentProcessId(), counter++);
        if (CreateDirectoryA(dir, nullptr)) return std::string(dir) + "\\";
        if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string(tmp);
    }
#else
    char tmpl[] = "/tmp/tonavoq-test-XXXXXX";
    const char* d = mkdtemp(tmpl);
    (void)counter;
    return d ? std::string(d) + "/" : std::string("/tmp/");
#endif
}

std::string testHostPath(const std::string& path) {
    std::string p = path;
#ifdef _WIN32
    for (char& c : p)
        if (c == '/') c = '\\';
    // "/work/a.wav" ends up as "Z:\work\a.wav".
    p = "Z:" + p;
#endif
    return p;
}

std::string testDataPath(const std::string& rel) { return testHostPath(std::string(TONAVOQ_TEST_DATA) + "/" + rel); }

std::string testResolvedPath(const std::string& path) {
#ifdef _WIN32
    // Backup semantics let this open folders too; querying the name needs no access rights.
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "";
    char full[4096];
    const DWORD n = GetFinalPathNameByHandleA(h, full, sizeof full, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    CloseHandle(h);
    // A result of at least the buffer size is the room needed, not a length written.
    if (n == 0 || n >= sizeof full) return "";
    std::string r(full, n);
    if (r.compare(0, 4, "\\\\?\\") == 0) r = r.substr(4);
    return r;
#else
    char* full = realpath(path.c_str(), nullptr);
    if (!full) return "";
    std::string r(full);
    free(full);
    return r;
#endif
}

double threadCpuSeconds() {
#ifdef _WIN32
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
    // FILETIME counts 100 ns units in two 32-bit halves: 10,000,000 units give 1.0 s.
    return (double(user.dwHighDateTime) * 4294967296.0 + user.dwLowDateTime +
            double(kernel.dwHighDateTime) * 4294967296.0 + kernel.dwLowDateTime) * 1e-7;
#else
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
}
