// The reference peer's figure for soundfont_load_bench: FluidSynth's own
// loader (Debian's libfluidsynth, native build only, never part of the
// program) on the same banks with its default settings, best of five, the
// file already in the system's cache: the time of fluid_synth_sfload and
// the memory it leaves in use.
//   fluidsynth_load_bench [bank.sf2 ...]
#include <fluidsynth.h>
#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The monotonic clock is not set back or forward when the system's time is changed, so differences
// stay valid.
double wallSeconds() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double threadSeconds() {
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Large blocks are mapped outside the heap arena and appear only in hblkhd, so both are added. The
// sum covers the whole process; only differences say something about a bank.
double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
}

// Reads the file to its end and drops the data, so that the first timed load does not wait for the
// disk.
bool warm(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> buf(1 << 20);
    while (fread(buf.data(), 1, buf.size(), f) > 0) {
    }
    fclose(f);
    return true;
}

void bench(const std::string& path) {
    if (!warm(path)) {
        std::printf("  %s: cannot be read\n", path.c_str());
        return;
    }
    double bestWall = 1e30, bestCpu = 1e30, heap = 0;
    int presets = 0;
    for (int rep = 0; rep < 5; ++rep) {
        // A fresh synthesizer each time, so that no load finds the bank already in place.
        fluid_settings_t* settings = new_fluid_settings();
        fluid_synth_t* synth = new_fluid_synth(settings);
        // Taken after the synthesizer exists, which keeps its own memory out of the figure.
        const double h0 = heapBytes();
        const double w0 = wallSeconds(), c0 = threadSeconds();
        // The 0 leaves the channels' presets alone, so selecting presets is not timed.
        const int id = fluid_synth_sfload(synth, path.c_str(), 0);
        const double w1 = wallSeconds(), c1 = threadSeconds();
        if (id < 0) {
            std::printf("  %s: FluidSynth cannot load it\n", path.c_str());
            delete_fluid_synth(synth);
            delete_fluid_settings(settings);
            return;
        }
        // Read after both clocks have stopped. The value printed is that of the last repetition,
        // not a minimum.
        heap = heapBytes() - h0;
        bestWall = std::min(bestWall, w1 - w0);
        bestCpu = std::min(bestCpu, c1 - c0);
        // Restarted on each pass, or the count would come out five times too high.
        presets = 0;
        fluid_sfont_t* sf = fluid_synth_get_sfont_by_id(synth, id);
        fluid_sfont_iteration_start(sf);
        while (fluid_sfont_iteration_next(sf)) ++presets;
        delete_fluid_synth(synth);
        delete_fluid_settings(settings);
    }
    const double mb = 1.0 / (1024.0 * 1024.0);
    std::printf("  %s: %d presets (every bank)\n", path.c_str(), presets);
    std::printf("    fluid_synth_sfload: %.1f ms wall, %.1f ms processor (best of 5)\n", bestWall * 1e3, bestCpu * 1e3);
    std::printf("    memory in use after the load: %.1f MB\n", heap * mb);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) paths.push_back(argv[i]);
    if (paths.empty()) paths = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    std::printf("fluidsynth_load_bench, FluidSynth %s (native x86-64), default settings\n", fluid_version_str());
    // A bank that cannot be read or loaded prints its message and the next one still runs.
    for (const std::string& p : paths) bench(p);
    return 0;
}
