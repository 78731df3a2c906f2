// Editing the arrangement on the benchmarks' 64-track, 100,000-event
// project, in milliseconds (best of runs): one mouse move of a drag of 500
// selected parts (snap, limits, the grid snapshot that previews it), a hit
// test in a lane of 2,000 parts, and the "Move" of the 500 parts: built
// and applied, undone, redone; then the keyboard's nudge of the 500 parts,
// and on one part of 10,000 events a line drawn over its controllers, its
// automation curves bent and its notes' starts moved, each built and
// applied as its step. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/grid_edit_bench.exe
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "arrangement/edit_keys.h"
#include "arrangement/grid_edit.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/part_hit_test.h"
#include "arrangement/track_rows.h"
#include "bench_paint.h"
#include "bench_project.h"
#include "editing/lane_line_ops.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

int main() {
    CProject* root = buildBenchProject();
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    if (!seq) return 1;
    CProgram* prog = seq->currentProgram();
    // Eight more (empty) parts in every lane, then 500 of all selected.
    for (CLane* l : listItems<CLane>(prog->lanes)) {
        const int32_t type = l->track->trackType;
        for (int i = 0; i < 8; ++i) {
            CPart* p = type == kTrackAudio ? static_cast<CPart*>(new CAudioPart)
                       : type == kTrackDrum ? static_cast<CPart*>(new CDrumPart)
                                            : static_cast<CPart*>(new CMidiPart);
            if (type == kTrackAudio) static_cast<CAudioPart*>(p)->multiclip = 1;
            p->start = 4000000 + i * 3840;
            p->length = 3840;
            l->parts.add(p);
        }
    }
    // 500 selected parts spread over the lanes.
    int selected = 0, total = 0;
    for (CLane* l : listItems<CLane>(prog->lanes))
        for (CPart* p : listItems<CPart>(l->parts)) {
            ++total;
            if (selected < 500) {
                p->flags |= kPartSelected;
                ++selected;
            }
        }
    CTrackRows rows;
    rows.rebuild(seq);
    CEditState* s = seq->editState;
    s->zoom = 16.0f;
    CGridEdit edit(seq, &rows, nullptr);
    CGridSnapshot snap;
    std::printf("grid edit: %d tracks, %d parts, %d selected\n", seq->trackCount(), total, selected);

    // Press on a selected part, then moves.
    CPart* pressed = nullptr;
    CLane* pressedLane = nullptr;
    for (CLane* l : listItems<CLane>(prog->lanes)) {
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) {
                pressed = p;
                break;
            }
        if (pressed) {
            pressedLane = l;
            break;
        }
    }
    if (!pressed) return 1;
    const CTrackRowInfo* row = rows.trackRowOf(pressedLane);
    const int32_t px = static_cast<int32_t>(static_cast<int64_t>(pressed->start) * 16 / 960) + 10;
    const int32_t py = row ? row->top + 10 : 10;
    edit.mouseDown(px, py, kMouseLeft);
    int dx = 0;
    const double move = ms(
        [&] {
            dx = (dx + 37) % 400;
            edit.mouseMove(px + dx, py + (dx % 3) * 40, kMouseLeft, px + dx, py);
            takeGridSnapshot(&snap, seq, rows, 1600, 900, 0, 0);
        },
        50);
    std::printf("drag of %d parts (edit kind %d, last offset %d ticks, %d lanes), one mouse move (snap, limits, preview snapshot): %.3f ms\n",
                selected, s->dragKind, s->deltaTime, s->deltaValue, move);
    s->clearKind();

    // A lane of 2,000 parts.
    CLane* big = static_cast<CLane*>(prog->lanes.getAt(0));
    for (int i = 0; i < 2000; ++i) {
        CMidiPart* p = new CMidiPart;
        p->start = 20000000 + i * 960;
        p->length = 960;
        big->parts.add(p);
    }
    int32_t zone = 0;
    int k = 0;
    const double hit = ms(
        [&] {
            k = (k + 997) % 2000;
            hitTestPart(seq, big, static_cast<int32_t>((20000000LL + k * 960 + 480) * 16 / 960), 16.0, true, &zone);
        },
        200);
    std::printf("hit test in a lane of %d parts: %.4f ms\n", big->parts.count, hit);

    // The "Move" of the 500 parts: built and applied, undone, redone.
    const auto t0 = std::chrono::steady_clock::now();
    seq->moveSelectedParts(960, 0, false, nullptr, nullptr);
    const auto t1 = std::chrono::steady_clock::now();
    const double undo = ms([&] { root->undo(); root->redo(); }, 5);
    const auto u0 = std::chrono::steady_clock::now();
    root->undo();
    const auto u1 = std::chrono::steady_clock::now();
    root->redo();
    const auto u2 = std::chrono::steady_clock::now();
    std::printf("\"Move\" of %d parts built and applied: %.3f ms\n", selected,
                std::chrono::duration<double, std::milli>(t1 - t0).count());
    std::printf("undo: %.3f ms, redo: %.3f ms (undo and redo together, best: %.3f ms)\n",
                std::chrono::duration<double, std::milli>(u1 - u0).count(),
                std::chrono::duration<double, std::milli>(u2 - u1).count(), undo);

    // Ctrl+Right on the 500 parts: limits over every lane, then the "Move".
    seq->grid->snapOn = 1;
    const double nudge = ms([&] { nudgeSelection(seq, &rows, 1, 0); }, 5);
    std::printf("Ctrl+Right nudge of %d parts (limits and \"Move\" built and applied): %.3f ms\n", selected, nudge);

    // One part of 10,000 events: 5,000 controller values and 5,000 notes
    // (every other selected), and 5,000 automation points.
    CMidiPart* dense = new CMidiPart;
    dense->start = 30000000;
    dense->length = 5000 * 96;
    for (int i = 0; i < 5000; ++i) {
        CMidiEvent* c = newMidiEvent(nullptr);
        c->message = packMidi(0xB0, 7, 64);
        dense->insertEvent(i * 96, c);
        CMidiEvent* n = newMidiEvent(nullptr);
        n->message = packMidi(0x90, 40 + i % 40, 100);
        n->length = 90;
        n->flags = i % 2 ? kEventSelected : 0;
        dense->insertEvent(i * 96, n);
        CLaneEvent* a = newLaneEvent(nullptr, static_cast<float>(i % 10) / 10.0f);
        a->flags = kEventSelected;
        dense->insertLaneEvent(i * 96, a, 5);
    }
    big->parts.add(dense);
    s->partOriginX = 0;
    s->laneOriginY = 0;
    s->laneHeight = 100;
    const double line = ms([&] { drawLaneLine(seq, s, dense, 0, 100, static_cast<int32_t>(5000LL * 96 * 16 / 960), 0, kKindControlChange, 7); }, 5);
    const double curve = ms([&] { editCurve(seq, dense, 5, 0.05f, false); }, 5);
    const double starts = ms([&] { resizeEventStarts(seq, dense, 10); }, 5);
    std::printf("part of 10,000 events and 5,000 automation points, built and applied: line over 5,000 controllers %.3f ms, "
                "curve bend of 5,000 points %.3f ms, start resize of 2,500 notes %.3f ms\n",
                line, curve, starts);
    return 0;
}
