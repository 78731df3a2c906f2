// SoundFont import: a bank imported into a synthesizer's programs and
// sample pool, best of five, the file already in the system's cache. Prints
// the time (wall clock and the thread's processor time) and the memory the
// import leaves in use against the sample data it holds. FluidSynth's
// loader on the same file comes from fluidsynth_load_bench (native only);
// scripts/bench-soundfont runs both.
//   soundfont_load_bench [bank.sf2 ...]
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <malloc.h>
#include <time.h>
#endif

#include "instruments/sample_zone.h"
#include "instruments/sound.h"
#include "instruments/sound_font_import.h"
#include "instruments/synth_layer.h"
#include "instruments/synth_program.h"

namespace {

double wallSeconds() {
#ifdef _WIN32
    LARGE_INTEGER f, c;
    QueryPerformanceFrequency(&f);
    QueryPerformanceCounter(&c);
    return double(c.QuadPart) / double(f.QuadPart);
#else
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
}

double threadSeconds() {
#ifdef _WIN32
    FILETIME a, b, k, u;
    GetThreadTimes(GetCurrentThread(), &a, &b, &k, &u);
    auto s = [](FILETIME t) { return (double(t.dwHighDateTime) * 4294967296.0 + t.dwLowDateTime) * 1e-7; };
    return s(k) + s(u);
#else
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
#endif
}

// Bytes of the heap in use (-1 where the runtime does not tell).
double heapBytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks) + double(m.hblkhd);
#else
    return -1.0;
#endif
}

// Reads the whole file once so that every run finds it in the cache.
bool warm(const std::string& path) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<char> buf(1 << 20);
    while (fread(buf.data(), 1, buf.size(), f) > 0) {
    }
    fclose(f);
    return true;
}

void clearAll(CList& programs, CList& pool) {
    CListNode* n = nullptr;
    while (void* p = programs.next(n)) delete static_cast<CSynthProgram*>(p);
    programs.clear();
    n = nullptr;
    while (void* z = pool.next(n)) delete static_cast<CSampleZone*>(z);
    pool.clear();
}

void bench(const std::string& path) {
    if (!warm(path)) {
        std::printf("  %s: cannot be read\n", path.c_str());
        return;
    }
    static std::vector<float> delayL(480000), delayR(480000);  // the synthesizer's shared delay buffers
    CProgramContext context;
    context.blockSize = 1024;
    context.delayL = delayL.data();
    context.delayR = delayR.data();
    double bestWall = 1e30, bestCpu = 1e30, heap = 0;
    int64_t sampleBytes = 0;
    int programCount = 0, sounds = 0, zones = 0;
    for (int rep = 0; rep < 5; ++rep) {
        CList programs, pool;
        const double h0 = heapBytes();
        const double w0 = wallSeconds(), c0 = threadSeconds();
        const CSoundFontImport r = importSoundFont(path.c_str(), context, &programs, &pool, nullptr);
        const double w1 = wallSeconds(), c1 = threadSeconds();
        if (!r.error.isEmpty()) {
            std::printf("  %s: %s\n", path.c_str(), r.error.text());
            return;
        }
        heap = heapBytes() - h0;
        bestWall = std::min(bestWall, w1 - w0);
        bestCpu = std::min(bestCpu, c1 - c0);
        sampleBytes = 0;
        CListNode* n = nullptr;
        while (void* z = pool.next(n)) sampleBytes += int64_t(static_cast<CSampleZone*>(z)->frameCount) * 2;
        programCount = programs.count;
        zones = pool.count;
        sounds = 0;
        n = nullptr;
        while (void* p = programs.next(n)) static_cast<CSynthProgram*>(p)->forEachSound([&sounds](CSound*) { ++sounds; });
        clearAll(programs, pool);
    }
    const double mb = 1.0 / (1024.0 * 1024.0);
    std::printf("  %s: %d programs, %d sounds, %d zones\n", path.c_str(), programCount, sounds, zones);
    std::printf("    import: %.1f ms wall, %.1f ms processor (best of 5)\n", bestWall * 1e3, bestCpu * 1e3);
    if (heap >= 0) {
        std::printf("    memory in use after the import: %.1f MB; sample data %.1f MB; the rest %.1f MB\n", heap * mb,
                    sampleBytes * mb, (heap - sampleBytes) * mb);
    }
}

// The fixed cost of a program and of a sound, measured by building them.
void objectCosts() {
    if (heapBytes() < 0) return;
    static std::vector<float> delayL(480000), delayR(480000);
    std::vector<CSynthProgram*> ps;
    double h0 = heapBytes();
    for (int i = 0; i < 100; ++i) ps.push_back(new CSynthProgram(nullptr, 1024, 44100.0f, delayL.data(), delayR.data()));
    const double perProgram = (heapBytes() - h0) / 100;
    std::vector<CSampleSound*> ss;
    h0 = heapBytes();
    for (int i = 0; i < 100; ++i) ss.push_back(new CSampleSound(1024, 44100.0f));
    const double perSound = (heapBytes() - h0) / 100;
    h0 = heapBytes();
    for (int i = 0; i < 100; ++i) delete ss[i];
    for (int i = 0; i < 100; ++i) ss[i] = new CSampleSound(0, 44100.0f);
    const double perSoundUnsized = (heapBytes() - h0) / 100 + perSound;
    for (CSampleSound* s : ss) delete s;
    for (CSynthProgram* p : ps) delete p;
    std::printf("  a program: %.1f KB; a sample sound: %.1f KB (%.1f KB of it the scratch buffers of its two effects at "
                "block size 1024)\n",
                perProgram / 1024, perSound / 1024, (perSound - perSoundUnsized) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> paths;
    for (int i = 1; i < argc; ++i) paths.push_back(argv[i]);
    if (paths.empty()) paths = {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    std::printf("soundfont_load_bench (%s): SoundFont import, bank 0 into programs and sample zones\n",
                sizeof(void*) == 8 ? "x86-64" : "i686");
    for (const std::string& p : paths) bench(p);
    objectCosts();
    return 0;
}
