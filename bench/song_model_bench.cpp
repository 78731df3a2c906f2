// Costs of the song model's event lists, in nanoseconds per event: 100,000
// note events inserted into a part in time order (recording, MIDI import)
// and in random order (editing), walked, sought and removed. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/song_model_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <vector>

#include "sequencer/model/part.h"

namespace {

constexpr int kEvents = 100000;

// Returns the smallest result. Each run measures itself and hands back its own figure, so it can
// prepare data outside its clock. With reps at 0 the result would be the starting 1e30.
double bestOf(int reps, const std::function<double()>& run) {
    double best = 1e30;
    for (int i = 0; i < reps; i++) best = std::min(best, run());
    return best;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

std::vector<int32_t> ticks(bool sorted) {
    std::vector<int32_t> t(kEvents);
    std::mt19937 rng(12345);
    // Ticks fall in 0 to 2399999, on average 24 apart, and may repeat. The fixed seed makes the
    // sorted and unsorted lists hold the same values, so the two insert figures differ by order
    // alone.
    for (int i = 0; i < kEvents; i++) t[static_cast<size_t>(i)] = static_cast<int32_t>(rng() % (kEvents * 24));
    if (sorted) std::sort(t.begin(), t.end());
    return t;
}

// ns per event of inserting every tick into a fresh part.
double insertCost(const std::vector<int32_t>& t, CMidiPart** keep) {
    CMidiPart* p = new CMidiPart;
    // The events are made before the clock starts, so their allocation is not counted as
    // insertion.
    std::vector<CMidiEvent*> nodes(t.size());
    for (size_t i = 0; i < t.size(); i++) {
        nodes[i] = newMidiEvent(nullptr);
        nodes[i]->message = 0x643C90;
    }
    auto t0 = std::chrono::steady_clock::now();
    for (size_t i = 0; i < t.size(); i++) p->insertEvent(t[i], nodes[i]);
    auto t1 = std::chrono::steady_clock::now();
    // With keep set, the caller takes over the filled part and must delete it; otherwise it is
    // deleted here, after the clock has stopped.
    if (keep) *keep = p;
    else delete p;
    return seconds(t0, t1) * 1e9 / static_cast<double>(t.size());
}

}  // namespace

int main() {
    std::vector<int32_t> inOrder = ticks(true), random = ticks(false);
    std::printf("event list, %d note events per part (best of runs)\n", kEvents);
    std::printf("insert in time order:   %8.1f ns/event\n", bestOf(5, [&] { return insertCost(inOrder, nullptr); }));
    std::printf("insert in random order: %8.1f ns/event\n", bestOf(3, [&] { return insertCost(random, nullptr); }));

    CMidiPart* part = nullptr;
    // The cost is dropped here; the call serves to fill the part that the walk, seek and move runs
    // share.
    insertCost(random, &part);
    double walk = bestOf(9, [&] {
        auto t0 = std::chrono::steady_clock::now();
        int64_t sum = 0;
        for (int rep = 0; rep < 10; rep++)
            for (CEventNode* e = part->firstEvent(); e; e = e->next) sum += e->delta;
        auto t1 = std::chrono::steady_clock::now();
        // Using the sum keeps the compiler from dropping the loop as dead code.
        if (sum == 42) std::printf(" ");
        return seconds(t0, t1) * 1e9 / (10.0 * kEvents);
    });
    std::printf("walk:                   %8.1f ns/event\n", walk);

    std::mt19937 rng(99);
    std::vector<int32_t> seeks(10000);
    for (int32_t& s : seeks) s = static_cast<int32_t>(rng() % (kEvents * 24));
    double seek = bestOf(9, [&] {
        auto t0 = std::chrono::steady_clock::now();
        int64_t t = 0, sum = 0;
        // A seek that finds nothing adds 0; otherwise the tick it wrote to t is added.
        for (int32_t s : seeks) sum += part->seekEvent(s, &t) ? t : 0;
        auto t1 = std::chrono::steady_clock::now();
        if (sum == 42) std::printf(" ");
        return seconds(t0, t1) * 1e9 / static_cast<double>(seeks.size());
    });
    std::printf("seek to a random tick:  %8.1f ns/seek\n", seek);

    // Removing and re-inserting events at new times, as editors move them.
    double move = bestOf(3, [&] {
        // Picked afresh in each run, because the run before has moved events. Events hold only the
        // distance from their predecessor, so the absolute tick is summed along the walk; every
        // 100th event makes 1000 moves.
        std::vector<std::pair<CEventNode*, int32_t>> picked;
        int64_t t = 0;
        int i = 0;
        for (CEventNode* e = part->firstEvent(); e; e = e->next, i++) {
            t += e->delta;
            if (i % 100 == 0) picked.emplace_back(e, static_cast<int32_t>(t));
        }
        auto t0 = std::chrono::steady_clock::now();
        for (auto& p : picked) {
            // The same node is reused, so it has to leave the list before it goes back in. Removal
            // takes its present tick: an event at 4800 is removed with 4800 and inserted at 5040.
            part->removeEvent(p.first, p.second);
            part->insertEvent(p.second + 240, p.first);
            p.second += 240;
        }
        auto t1 = std::chrono::steady_clock::now();
        return seconds(t0, t1) * 1e9 / static_cast<double>(picked.size());
    });
    std::printf("move one event:         %8.1f ns/event\n", move);
    delete part;
    return 0;
}
