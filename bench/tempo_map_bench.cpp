// Tick and sample conversions across 10,000 tempo changes, in nanoseconds
// per call: near the song's end (what a block and a clip start ask), from
// the song start to its end, and the same walk of the list from the start
// that the search replaces. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/tempo_map_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "engine/list_items.h"
#include "engine/project.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"

namespace {

constexpr int kChanges = 10000;
constexpr int kCalls = 200000;

double bestOf(int reps, const std::function<double()>& run) {
    double best = 1e30;
    for (int i = 0; i < reps; i++) best = std::min(best, run());
    return best;
}

// The walk of the list from its start, as the song defines the conversion.
double walk(CList& tempos, int32_t a, int32_t b, double R, double T) {
    double sum = 0.0;
    int64_t left = b, from = a;
    for (CTempoPart* e : listItems<CTempoPart>(tempos)) {
        if (e->start >= from && e->start - from > 0) {
            const int64_t h = std::min<int64_t>(e->start - from, left);
            left -= h;
            from = e->start;
            sum += h * R / (T * 16.0);
        }
        if (left <= 0) break;
        T = e->bpm;
    }
    return left <= 0 ? sum : sum + left * R / (T * 16.0);
}

}  // namespace

int main() {
    CProject root(nullptr, true);
    root.sampleRate = 44100.0f;
    root.tempo = root.setTempoValue = 120.0f;
    CSequencer seq(&root);
    seq.createPorts();
    CProgram* p = seq.currentProgram();
    for (int i = 0; i < kChanges; ++i) {
        CTempoPart* t = new CTempoPart;
        t->start = i * 960;
        t->bpm = 60.0f + static_cast<float>(i % 150);
        p->tempos.add(t);
    }
    p->tempoListChanged();
    const int32_t end = (kChanges - 1) * 960;
    volatile double sink = 0.0;
    auto perCall = [&](const std::function<double(int)>& f, int calls) {
        return bestOf(5, [&] {
            auto t0 = std::chrono::steady_clock::now();
            for (int i = 0; i < calls; ++i) sink = sink + f(i);
            auto t1 = std::chrono::steady_clock::now();
            return std::chrono::duration<double>(t1 - t0).count() * 1e9 / calls;
        });
    };
    std::printf("tempo map, %d tempo changes (best of runs)\n", kChanges);
    std::printf("ticksToSamples near the end:     %8.1f ns/call\n",
                perCall([&](int i) { return seq.ticksToSamples(end - 4000 + (i & 1023), 2000, 44100); }, kCalls));
    std::printf("samplesToTicks near the end:     %8.1f ns/call\n",
                perCall([&](int i) { return seq.samplesToTicks(end - 4000 + (i & 1023), 30000.0, 44100); }, kCalls));
    std::printf("ticksToSamples start to end:     %8.1f ns/call\n",
                perCall([&](int i) { return seq.ticksToSamples(0, end - (i & 1023), 44100); }, kCalls));
    std::printf("list walk near the end (before): %8.1f ns/call\n",
                perCall([&](int i) { return walk(p->tempos, end - 4000 + (i & 1023), 2000, 44100.0, 120.0); }, 2000));
    return 0;
}
