// The part editor's costs (needs an X display under Wine), in
// milliseconds, best of runs: a 20,000-note part's lanes repainted in a
// 1600 x 900 window at zoom 64 and with the whole part in view, the event
// list of those 20,000 events, each mouse move of a drag of 1,000 selected
// notes with its repaint, that "Move" built and committed (with the lanes'
// and the event list's repaint), undone and redone; then Cut, Delete and
// Normalize of a 10-minute stereo clip as multiples of real time. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/part_editor_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_paint.h"
#include "editing/audio_range.h"
#include "editing/event_edit.h"
#include "sequencer/model/controller_kind.h"
#include "editing/paint_sink.h"
#include "editors/event_list_rows.h"
#include "editors/win/event_list_view.h"
#include "editors/win/part_editor.h"
#include "editing/win/object_bar.h"
#include "sequencer/model/controller_lane.h"
#include "engine/audio_file.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/recorder.h"
#include "engine/undo.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/event_moves.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

double best(const std::function<void()>& run, int reps) { return ms(run, reps); }
double once(const std::function<void()>& run) { return ms(run, 1); }

std::string tempPath(const char* name) {
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    return std::string(folder) + name;
}

void clipFunctions() {
    // 10 minutes of 16-bit stereo at 44.1 kHz.
    const int frames = 44100 * 600;
    const std::string src = tempPath("part_editor_bench_src.wav");
    {
        CAudioFile* w = createAudioFileForWriting(CStr(src.c_str()));
        if (!w) return;
        w->setFormat(44100, 16, 2);
        std::vector<float> l(1024), r(1024);
        for (int at = 0; at < frames; at += 1024) {
            for (int j = 0; j < 1024; j++) l[j] = r[j] = 0.5f * std::sin((at + j) * 0.0627f);
            w->writeFrames(std::min(1024, frames - at), l.data(), r.data(), true);
        }
        w->keepFile = 1;
        w->finishWriting();
        delete w;
    }
    CAudioFile source;
    source.streamed = 1;
    source.removeUnkept = 0;
    if (!source.open(CStr(src.c_str()))) return;
    const struct { const char* name; int function; } functions[] = {
        {"Cut", audioRemoveRange}, {"Delete", audioDelete}, {"Normalize", audioNormalize}};
    for (const auto& f : functions) {
        const std::string out = tempPath("part_editor_bench_out.wav");
        CAudioFile* dst = createAudioFileForWriting(CStr(out.c_str()));
        if (!dst) return;
        dst->setFormat(44100, 16, 2);
        CAudioRangeResult result = kRangeWriteFailed;
        const double ms = once([&] {
            result = processAudioRange(&source, dst, 44100 * 60, 44100 * 120, f.function);
            dst->finishWriting();
        });
        std::printf("%s of a 10-minute stereo clip: %.0f ms, %.0f x real time%s\n", f.name, ms, 600000.0 / ms,
                    result == kRangeDone ? "" : " (failed)");
        delete dst;
        DeleteFileA(out.c_str());
    }
    DeleteFileA(src.c_str());
}

}  // namespace

int main() {
    std::printf("figures taken on a shared, loaded machine (x86-64 build under Wine)\n");
    CApp app;
    registerViewLookElements(app.look);
    CProject* root = new CProject(nullptr, true);
    root->sampleRate = 44100.0f;
    root->tempo = root->setTempoValue = 120.0f;
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    CLane* lane = seq->linkTrack(kTrackInstrument, nullptr, -1);
    CMidiPart* part = new CMidiPart;
    part->start = 0;
    part->length = 20000 * 120;
    lane->parts.add(part);
    for (int i = 0; i < 20000; i++) {
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = packMidi(0x90, 36 + (i * 7) % 60, 100);
        e->length = 100;
        e->flags = i < 1000 ? kEventSelected : 0;
        part->insertEvent(i * 120, e);
    }
    CEditorComp* comp = seq->editorComp;
    comp->editorRect.width = 1600;
    comp->editorRect.height = 900;
    setOptionInt(comp->editorOptions, kEdOptListWidth, 240);
    comp->setPart(lane, part);
    CPartEditor* editor = new CPartEditor(comp, &app, nullptr, windowNoFrame, CStr("Editor"), makeRect(0, 0, 1600, 900));
    comp->editor = editor;
    editor->show(true);
    editor->idle();
    editor->vScroll->setPosition(400);
    editor->onVScroll(editor->vScroll);
    CBitmap* buffer = new CBitmap(1600, 900, 32);
    CBitmap* saved = app.offscreen;
    app.offscreen = buffer;
    auto paintControl = [&](CControl* c) {
        const CRect r = makeRect(c->windowX, c->windowY, c->windowX + c->width, c->windowY + c->height);
        editor->paintWindow(nullptr, r);
    };
    editor->paintWindow(nullptr, makeRect(0, 0, 1600, 900));
    std::printf("part editor: lanes %d x %d, %d notes\n", editor->laneArea->width, editor->laneArea->height, 20000);
    editor->setZoom(64.0f, false);
    std::printf("lane repaint at zoom 64: %.2f ms\n", best([&] { paintControl(editor->laneArea); }, 10));
    editor->setZoom(static_cast<float>(editor->laneArea->width) * 960.0f / part->length, false);
    editor->updateScrollRanges();
    std::printf("lane repaint, whole part in view (zoom %.4f): %.2f ms\n", editor->editState->zoom,
                best([&] { paintControl(editor->laneArea); }, 10));
    std::printf("event list of 20,000 events: %.2f ms\n", best([&] { paintControl(editor->eventList); }, 10));
    {
        // Where the list's time goes: the rows walked and formatted into a
        // sink that draws nothing, and how many texts a paint draws.
        struct CountingSink : CPaintSink {
            void setColor(Color) override {}
            void frameRect(int, int, int, int) override {}
            void drawText(int, int, int, int, const CStr&, int) override { ++texts; }
            void line(int, int, int, int) override {}
            void fillRect(int, int, int, int) override {}
            int texts = 0;
        } sink;
        const CEventListColors colors{0, 0, 0};
        const double walk = best([&] {
            sink.texts = 0;
            paintEventRows(&sink, part, lane->track, 0, 0, 240, 0, 0, editor->eventList->height, colors);
        }, 10);
        std::printf("  rows walked and formatted, nothing drawn: %.2f ms (%d texts a paint)\n", walk, sink.texts);
    }
    editor->setZoom(64.0f, false);
    editor->updateScrollRanges();
    // A drag of the 1,000 selected notes: press on the first, 50 moves.
    const int y = (127 - 36) * editor->noteHeight + 4 - editor->vScroll->position;
    editor->laneMouseDown(editor->laneArea, 2, y, 1);
    double worstMove = 0;
    for (int i = 1; i <= 50; i++) {
        worstMove = std::max(worstMove, once([&] {
            editor->laneMouseMove(editor->laneArea, 2 + i * 4, y - (i % 3), 1);
            paintControl(editor->laneArea);
        }));
    }
    std::printf("mouse move of a 1,000-note drag with its repaint: worst %.2f ms\n", worstMove);
    std::printf("\"Move\" of 1,000 notes built and applied: %.2f ms\n",
                once([&] { editor->laneMouseUp(editor->laneArea, 2 + 50 * 4, y, 0); }));
    std::printf("undo: %.2f ms\n", once([&] { root->undo(); }));
    std::printf("redo: %.2f ms\n", once([&] { root->redo(); }));
    // Where a "Move" goes: the changed notes planned (only those recorded),
    // the step committed and applied (the nodes relinked between blocks).
    CEventMoves* moves = nullptr;
    std::printf("  1,000 moved notes planned: %.2f ms\n",
                once([&] { moves = planEventEdits(part, kKindNotes, true, 960, 0, 0, 0, 0, 0, 1); }));
    CUndoAction* step = root->beginUndoStep(CStr("Move"), seq, 0x80);
    recordEventMoves(step, moves);
    std::printf("  committed and applied: %.2f ms\n", once([&] { root->commitUndoStep(step, false); }));
    // The commands' figures: Ctrl+Right on the 1,000 selected notes (one key
    // repeat: limits, "Move" built and applied), the controller lane of the
    // 20,000 notes' velocities (5,000 in view at zoom 64 x 4), the step
    // record idle, the object bar for 20,000 selected notes.
    editor->setFocusedChild(nullptr);
    SetFocus(editor->hwnd);
    double worstKey = 0;
    for (int i = 0; i < 10; i++)
        worstKey = std::max(worstKey, once([&] {
            int key = -4;  // Right
            editor->editorKeyDown(editor, &key, 32);
        }));
    std::printf("Ctrl+Right on 1,000 of 20,000 notes: worst %.2f ms per key repeat%s\n", worstKey,
                editor->hasFocus() ? "" : " (no focus: not run)");
    CControllerLane* velocity = new CControllerLane;
    velocity->laneKind = -6;
    lane->track->controllerLanes.add(velocity);
    lane->track->currentLaneIndex = lane->track->controllerLanes.count - 1;
    editor->controllerArea->height = 200;
    editor->resize();
    editor->setZoom(static_cast<float>(editor->controllerArea->width) * 960.0f / (5000 * 120), false);
    editor->hScroll->setPosition(0);
    editor->onHScroll(editor->hScroll);
    std::printf("controller lane of 5,000 velocities in view (%d x %d): %.2f ms\n", editor->controllerArea->width,
                editor->controllerArea->height, best([&] { paintControl(editor->controllerArea); }, 10));
    // A line over those 5,000 (Ctrl and a drag, released): built and applied.
    {
        const int w = editor->controllerArea->width;
        editor->controllerLaneMouseDown(editor->controllerArea, 0, 10, 1 | 32);
        editor->controllerLaneMouseMove(editor->controllerArea, w - 1, 150, 1 | 32);
        std::printf("line drawn over 5,000 velocities: %.2f ms\n",
                    once([&] { editor->controllerLaneMouseUp(editor->controllerArea, w - 1, 150, 0); }));
    }
    editor->setZoom(64.0f, false);
    seq->stepCursor.set(part, 60, 960 * 100);
    editor->followStepCursor();
    std::printf("step-record idle: %.3f ms\n", best([&] { editor->idle(); }, 20));
    seq->stepCursor.clear();
    for (CEventNode* e = part->firstEvent(); e; e = e->next) e->flags |= kEventSelected;
    editor->objectBar->visible = true;
    std::printf("object bar for 20,000 selected notes: %.2f ms\n", best([&] { editor->refreshObjectBar(); }, 10));
    app.offscreen = saved;
    delete buffer;
    clipFunctions();
    return 0;
}
