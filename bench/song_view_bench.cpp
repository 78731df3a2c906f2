// The song window's costs on the benchmarks' 64-track, 100,000-event
// project (needs an X display under Wine), in milliseconds, best of runs:
// a full repaint of a 1600 x 900 window's grid at the default zoom and with
// the whole song in view (part boxes with their content, bar lines and
// names; then its grid alone: the snapshot, its painting and the calls it
// makes), the position line moved by one idle
// without a repaint, and a rebuild of the track list. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/song_view_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>

#include "arrangement/grid_paint.h"
#include "arrangement/grid_snapshot.h"
#include "arrangement/tick_scale.h"
#include "editing/win/canvas_sink.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/canvas.h"
#include "arrangement/win/song_view.h"
#include "bench_project.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {

// Counts what a grid paint asks of its sink.
struct CCountingSink : CPaintSink {
    long lines = 0, fills = 0, frames = 0, texts = 0, colors = 0;
    double area = 0;
    void setColor(Color) override { ++colors; }
    void line(int, int, int, int) override { ++lines; }
    void fillRect(int x0, int y0, int x1, int y1) override { ++fills; area += double(x1 - x0) * (y1 - y0); }
    void frameRect(int, int, int, int) override { ++frames; }
    void drawText(int, int, int, int, const CStr&, int) override { ++texts; }
};

double best(const std::function<void()>& run, int reps) {
    double b = 1e30;
    for (int i = 0; i < reps; i++) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        b = std::min(b, std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    return b;
}

}  // namespace

int main() {
    CApp app;
    CProject* root = buildBenchProject();
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    if (!seq) return 1;
    seq->editorRect.width = 1600;
    seq->editorRect.height = 900;
    CSongView* view = new CSongView(seq, &app, nullptr, windowNoFrame, CStr("Song"), makeRect(0, 0, 1600, 900));
    seq->editor = view;
    view->show(true);
    seq->idle();
    CBitmap* buffer = new CBitmap(1600, 900, 32);
    CBitmap* saved = app.offscreen;
    app.offscreen = buffer;
    auto repaint = [&] { view->paintWindow(nullptr, makeRect(0, 0, 1600, 900)); };
    std::printf("song view: grid %d x %d, %d tracks, song %d ticks\n", view->grid->width, view->grid->height,
                seq->trackCount(), seq->getLength());
    std::printf("full repaint at zoom 64: %.2f ms\n", best(repaint, 10));
    const int32_t length = seq->getLength() > 0 ? seq->getLength() : 3840;
    seq->editState->zoom = clampZoom(static_cast<float>(view->grid->width) * 960.0f / length, kDefaultZoom);
    const double whole = best(repaint, 10);
    std::printf("full repaint, whole song in view (zoom %.4f): %.2f ms (%u content operations)\n",
                seq->editState->zoom, whole, static_cast<unsigned>(view->snapshot.content.size()));
    {
        // Where the whole-song repaint's time goes.
        const double snap = best([&] {
            takeGridSnapshot(&view->snapshot, seq, view->rows, view->grid->width, view->grid->height,
                             view->hScroll->position, view->vScroll->position);
        }, 10);
        CCanvas* c = buffer->canvas;
        c->clip = makeRect(0, 0, view->grid->width, view->grid->height);
        c->originX = c->originY = 0;
        CCanvasSink sink(c);
        const double replay = best([&] {
            paintGridSnapshot(&sink, view->snapshot, gridColorsFromLook(), 0, 0, view->grid->width, view->grid->height);
        }, 10);
        CCountingSink count;
        paintGridSnapshot(&count, view->snapshot, gridColorsFromLook(), 0, 0, view->grid->width, view->grid->height);
        std::printf("  sink calls: %ld colours, %ld lines, %ld fills (%.0f pixels), %ld frames, %ld texts\n", count.colors,
                    count.lines, count.fills, count.area, count.frames, count.texts);
        std::printf("  of it: snapshot %.2f ms, painting it %.2f ms (%u parts)\n", snap, replay,
                    static_cast<unsigned>(view->snapshot.parts.size()));
    }
    app.offscreen = saved;
    seq->editState->zoom = 64.0f;
    view->repaint();
    CProgram* p = seq->currentProgram();
    // The line steps 64 pixels at a time and stays on the grid; every call
    // erases the old line and draws the new one.
    const double span = static_cast<double>(view->grid->width - 64) * 960.0 / 64.0;
    double tick = 0;
    int moved = 0;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 500; ++i) {
        tick = tick + 960 < span ? tick + 960 : 0;
        p->position = tick;
        const int32_t before = view->lineX;
        view->drawPositionLine(nullptr, tick);
        moved += view->lineX != before;
    }
    const double line = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 500;
    std::printf("position line per idle (moved %d of 500 times, no repaint): %.3f ms mean\n", moved, line);
    std::printf("track-list rebuild: %.2f ms\n", best([&] { view->rebuildTrackList(); }, 10));
    seq->editor = nullptr;
    delete view;
    delete buffer;
    delete root;
    return 0;
}
