// The song's structure commands on the benchmarks' 64-track, 100,000-event
// project, in milliseconds, best of runs: "Insert bars" and "Remove bars"
// of one bar across every track's part (the step built, then applied,
// undone and redone as the engine runs them between blocks), and adding a
// track (step, application and the track list's rebuild). Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/song_structure_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "arrangement/track_rows.h"
#include "bench_project.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/bar_edits.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

double ms(const std::function<void()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    const auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

struct Figures {
    double build = 1e30, apply = 1e30, undo = 1e30, redo = 1e30;
    void keep(double b, double a, double u, double r) {
        build = std::min(build, b);
        apply = std::min(apply, a);
        undo = std::min(undo, u);
        redo = std::min(redo, r);
    }
};

}  // namespace

int main() {
    CProject* root = buildBenchProject();
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    if (!seq || !seq->currentProgram()) return 1;
    CProgram* program = seq->currentProgram();
    std::printf("song structure: %d tracks, song %d ticks\n", seq->trackCount(), seq->getLength());
    for (int remove = 0; remove < 2; ++remove) {
        Figures f;
        for (int rep = 0; rep < 5; ++rep) {
            CUndoAction* step = nullptr;
            const double b = ms([&] {
                step = root->beginUndoStep(CStr(remove ? "Remove bars" : "Insert bars"), seq, 0x20080);
                if (remove) recordRemoveBars(seq, program, 3840, 3840, step);
                else recordInsertBars(seq, program, 3840, 3840, step);
            });
            const double a = ms([&] { root->commitUndoStep(step, true); });
            const double u = ms([&] { root->undo(); });
            const double r = ms([&] { root->redo(); });
            root->undo();
            // The undone step goes outside the timing (a new commit would free it).
            root->clearUndoHistory();
            f.keep(b, a, u, r);
        }
        std::printf("%s bars: step built %.2f ms, applied %.2f ms, undone %.2f ms, redone %.2f ms\n",
                    remove ? "remove" : "insert", f.build, f.apply, f.undo, f.redo);
    }
    double add = 1e30;
    CTrackRows rows;
    for (int rep = 0; rep < 5; ++rep) {
        add = std::min(add, ms([&] {
                           CUndoAction* step = root->beginUndoStep(CStr("Add Track"), seq, 0x30);
                           seq->addTrack(kTrackInstrument, program, step, 32);
                           root->commitUndoStep(step, true);
                           rows.rebuild(seq);
                       }));
        root->undo();
        root->clearUndoHistory();
    }
    std::printf("add track (step, application, track list rebuild): %.2f ms\n", add);
    delete root;
    return 0;
}
