// Costs of lane editing on a large part, in milliseconds (best of runs): a
// hit test in a 20,000-note part, the limits and a drag step for 1,000
// selected notes, quantize and a split of the whole part (the copy, the
// rebuild and the step's application), the summary of 20,000 selected
// notes, and a 10-minute clip's waveform at several zooms. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/editors_bench.exe
// or natively from a benchmark build (scripts/bench-synth's configuration).
#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_paint.h"
#include "editing/audio_event_paint.h"
#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "editing/lane_edit.h"
#include "editing/paint_sink.h"
#include "editing/selection_summary.h"
#include "engine/audio_file.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

constexpr int kNotes = 20000;

// A WAV file of frames 16-bit mono samples in memory.
CAudioFile* longFile(int frames) {
    std::vector<uint8_t> b(44 + static_cast<size_t>(frames) * 2);
    auto put = [&b](size_t at, uint32_t v, int n) {
        for (int i = 0; i < n; i++) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    const char* hdr = "RIFF....WAVEfmt ";
    for (int i = 0; i < 16; i++) b[i] = static_cast<uint8_t>(hdr[i]);
    put(4, static_cast<uint32_t>(b.size() - 8), 4);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, 1, 2);
    put(24, 44100, 4);
    put(28, 88200, 4);
    put(32, 2, 2);
    put(34, 16, 2);
    b[36] = 'd', b[37] = 'a', b[38] = 't', b[39] = 'a';
    put(40, static_cast<uint32_t>(frames) * 2, 4);
    for (int i = 0; i < frames; i++) put(44 + static_cast<size_t>(i) * 2, static_cast<uint16_t>((i * 37) % 20000 - 10000), 2);
    CAudioFile* f = new CAudioFile;
    f->openFromMemory(b.data(), static_cast<int64_t>(b.size()));
    f->buildPeaks();
    return f;
}

}  // namespace

int main() {
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(256);
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    CTrack* track = seq->linkTrack(kTrackInstrument, nullptr, -1)->track;
    CMidiPart* part = new CMidiPart;
    part->length = kNotes * 60;
    seq->currentProgram()->laneOf(track)->parts.add(part);
    for (int i = 0; i < kNotes; i++) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = packMidi(0x90, 36 + i % 48, 100);
        e->length = 120 + i % 5 * 10;
        part->insertEvent(i * 60 + i % 7, e);
    }
    std::printf("lane editing, a part of %d notes (best of runs)\n", kNotes);

    // The pointer over a note in the part's last quarter.
    int32_t zone = 0;
    const int32_t far = (kNotes - 100) * 60;
    std::printf("hit test:                      %8.4f ms\n", ms([&] {
                    hitTestEvent(seq, track, part, far + 10, (127 - (36 + (kNotes - 100) % 48)) * 8 + 1, &zone, 64.0,
                                 0, 8, nullptr);
                }, 50));

    // 1,000 selected notes (every 20th), limits then a drag step.
    int i = 0;
    for (CEventNode* n = part->firstEvent(); n; n = n->next, i++)
        if (i % 20 == 0) n->flags |= kEventSelected;
    CEditState s;
    s.laneKind = kKindNotes;
    s.editTrack = track;
    std::printf("limits + drag step, 1000 sel.: %8.4f ms\n", ms([&] {
                    s.reset(kEditMove, 100, 100, kMouseLeft);
                    computeEditLimits(part, &s, kEditMove, seq, nullptr);
                    s.currentPoint = makePoint(140, 84);
                    updateLaneEdit(&s, 140, 84, kMouseLeft, seq, 8, part);
                }, 50));

    part->markEvents(true);
    std::printf("summary of %d selected:     %8.4f ms\n", kNotes, ms([&] {
                    CSelectionSummary summary;
                    CCollectedNotes notes;
                    summarizeSelection(part, &summary, &notes);
                }, 20));

    // Each edit: a step with the copy, committed and applied, then undone
    // (the undo is outside the figure).
    auto edit = [&](const std::function<void(CUndoAction*)>& make) {
        return ms([&] {
            CUndoAction* step = root->beginUndoStep(CStr("Edit"), seq, 0x80);
            make(step);
            root->commitUndoStep(step, false);
        }, 1);
    };
    double quantize = 1e30, split = 1e30;
    for (int r = 0; r < 5; r++) {
        quantize = std::min(quantize, edit([&](CUndoAction* step) { quantizeEvents(step, part, 240, true); }));
        root->undo();
        split = std::min(split, edit([&](CUndoAction* step) { splitEventsAt(seq, part, kNotes * 30 + 55, step); }));
        root->undo();
    }
    std::printf("quantize, whole part:          %8.4f ms\n", quantize);
    std::printf("split at a position:           %8.4f ms\n", split);

    // A 10-minute clip from its start, 600 pixels of view.
    CAudioFile* file = longFile(44100 * 600);
    CAudioEvent clip{};
    clip.sample = file;
    clip.regionEnd = file->frameCount - 1;
    for (double zoom : {0.5, 8.0, 64.0, 1024.0, 16384.0}) {
        CCountingSink sink;
        const double t = ms([&] {
            drawAudioEvent(seq, &sink, makeRect(0, 0, 600, 60), 0, 0, &clip, 0, clip.regionEnd, 0, zoom);
        }, 10);
        std::printf("10-minute clip, zoom %7.1f:   %8.4f ms\n", zoom, t);
    }
    // Scrolled to its last minute.
    CCountingSink sink;
    std::printf("10-minute clip, scrolled:      %8.4f ms\n", ms([&] {
                    drawAudioEvent(seq, &sink, makeRect(-(64 * 2 * 540), 0, 600, 60), 0, 0, &clip, 0, clip.regionEnd, 0,
                                   64.0);
                }, 10));
    delete file;
    root->clearUndoHistory();
    root->children.remove(seq);
    delete seq;
    delete root;
    return 0;
}
