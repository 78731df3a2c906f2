#pragma once
// What the window benchmarks share: milliseconds between two clock points,
// the thread's pending messages dispatched, and the median of figures.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace benchwin {

using Clock = std::chrono::steady_clock;

inline double ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The calling thread's processor time in milliseconds: on a loaded machine
// the figure that tells what the work costs, the wall clock what it waited.
inline double threadMs() {
    FILETIME created, exited, kernel, user;
    if (!GetThreadTimes(GetCurrentThread(), &created, &exited, &kernel, &user)) return 0.0;
    const auto ticks = [](const FILETIME& f) { return double(f.dwHighDateTime) * 4294967296.0 + f.dwLowDateTime; };
    return (ticks(kernel) + ticks(user)) * 1e-4;
}

// Milliseconds of the performance counter, for figures taken across processes.
inline double nowMs() {
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return c.QuadPart * 1000.0 / f.QuadPart;
}

// A path of the build machine as Wine's Z: drive shows it.
inline std::string windowsPath(const char* unixPath) {
    std::string p = std::string("Z:") + unixPath;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

inline void pump() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
    }
}

inline double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

}  // namespace benchwin
