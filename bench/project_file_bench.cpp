// Saving and loading a project of 64 tracks (instrument, audio and drum)
// with 100,000 MIDI, drum and audio events and 1,000 automation points,
// into and from memory (the disk's part is the operating system's): best
// of a few runs, in milliseconds. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/project_file_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "app/project_file.h"
#include "bench_project.h"
#include "engine/project.h"
#include "framework/base/mem_stream.h"

namespace {

double bestOf(int reps, const std::function<double()>& run) {
    double best = 1e30;
    for (int i = 0; i < reps; i++) best = std::min(best, run());
    return best;
}

double ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

}  // namespace

int main() {
    CProject* project = buildBenchProject();
    CProjectFileHost host;
    CMemStream saved;
    const double save = bestOf(5, [&] {
        CMemStream m;
        const auto a = std::chrono::steady_clock::now();
        writeProject(project, &host, &m);
        const auto b = std::chrono::steady_clock::now();
        if (saved.size == 0) writeProject(project, &host, &saved);
        return ms(a, b);
    });
    CProject* loaded = new CProject(nullptr, true);
    loaded->setBlockSize(1024);
    const double load = bestOf(5, [&] {
        CProjectFileHost h;
        saved.seek(0, 0);
        const auto a = std::chrono::steady_clock::now();
        readProject(loaded, &h, &saved);
        const auto b = std::chrono::steady_clock::now();
        return ms(a, b);
    });
    std::printf("project of %d tracks, %d events, %d automation points: %d bytes\n", kBenchTracks, kBenchEvents, kBenchPoints, saved.size);
    std::printf("save: %.2f ms\n", save);
    std::printf("load: %.2f ms\n", load);
    delete loaded;
    delete project;
    return 0;
}
