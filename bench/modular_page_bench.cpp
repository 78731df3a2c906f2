// The Modular page, in milliseconds: a paint of 300 components and 1,000
// cables through the page control into a 1024 x 768 bitmap, the pin search
// of one mouse move over them, and a Ctrl-copy of 100 components as one
// step (copies, their buffers and cables, the step applied). Run by hand:
//   scripts/wine-session win64 build/win64 bash -c '$TONAVOQ_WINE build/win64/bench/modular_page_bench.exe'
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/window.h"
#include "setup/modular/modular_host.h"
#include "setup/modular/win/modular_view.h"
#include "window_bench_support.h"

namespace {

class CBenchShell : public CModularShell {
public:
    bool pageShown() override { return true; }
    int32_t pageCount() override { return 1; }
    CStr pageName(int32_t) override { return CStr(); }
    void dockSelected(int32_t) override {}
    void requestProjectChange(int32_t, const CStr&) override {}
};

class CBenchHost : public CModularHost {
public:
    CPoint pointerOnScreen() override { return pointer; }
    CPoint pointer{0, 0};
};

template <typename F>
double bestOf(F run, int reps) {
    std::vector<double> v;
    for (int i = 0; i < reps; ++i) {
        const auto t0 = benchwin::Clock::now();
        run();
        v.push_back(benchwin::ms(t0, benchwin::Clock::now()));
    }
    std::sort(v.begin(), v.end());
    return v.front();
}

}  // namespace

int main() {
    CApp app;
    CProject* project = new CProject(nullptr, true);
    project->setBlockSize(256);
    project->sampleRate = 44100.0f;
    CAudioOut* out = new CAudioOut(project);
    out->createPorts();
    project->children.add(out);
    std::vector<CGroup*> groups;
    for (int i = 0; i < 300; ++i) {
        CGroup* g = new CGroup(project);
        g->boxX = 20 + (i % 20) * 50;
        g->boxY = 20 + (i / 20) * 50;
        g->name = CStr("Group ") + intToStr(i);
        g->createPorts();
        g->allocPinBuffers(project->blockSize);
        project->children.add(g);
        groups.push_back(g);
    }
    for (int i = 0; i < 1000; ++i) {
        CGroup* from = groups[static_cast<size_t>(i * 7) % groups.size()];
        CGroup* to = groups[static_cast<size_t>(i * 13 + 5) % groups.size()];
        to->audioCables.add(to->newAudioCable(from->firstOutputChannel(), to->firstAudioInput()));
    }
    CBenchShell shell;
    CWindow* window = new CWindow(&app, nullptr, windowNoFrame, CStr("Modular"), 0, 0, 1024, 768);
    CModularView* view = new CModularView(window, project, &shell);
    view->setBounds(0, 0, 1024, 768);
    window->addChild(view);
    window->show(true);
    benchwin::pump();
    CBitmap* buffer = new CBitmap(1024, 768, 32);
    CBitmap* saved = app.offscreen;
    app.offscreen = buffer;
    const CRect all = makeRect(0, 0, 1024, 768);
    window->paintWindow(nullptr, all);
    std::printf("paint of 300 components and 1000 cables, 1024 x 768: %.2f ms\n",
                bestOf([&] { window->paintWindow(nullptr, all); }, 20));
    // One mouse move of a cable drag: from a channel across the page.
    CBase* start = groups[0]->firstOutputChannel();
    int k = 0;
    const double search = bestOf(
        [&] {
            for (int i = 0; i < 100; ++i, ++k) view->page.findPinAt(start, (k * 37) % 1000, (k * 23) % 760);
        },
        10);
    std::printf("pin search of a mouse move: %.4f ms\n", search / 100.0);
    // A Ctrl-copy of 100 selected components, one step, undone between runs.
    CBenchHost host;
    CModularPage page(project, &host);
    std::vector<double> copies;
    for (int run = 0; run < 5; ++run) {
        for (int i = 0; i < 100; ++i) groups[static_cast<size_t>(i)]->flags |= compSelected;
        host.pointer = makePoint(25, 25);
        page.mouseDown(25, 25, kModularLeft | kModularCtrl);
        host.pointer = makePoint(425, 625);
        page.mouseMove(425, 625, kModularLeft | kModularCtrl);
        const auto t0 = benchwin::Clock::now();
        page.mouseUp(425, 625, kModularCtrl);
        copies.push_back(benchwin::ms(t0, benchwin::Clock::now()));
        if (project->children.count != 301 + 100) std::printf("copy made %d components\n", project->children.count - 301);
        project->undo();
        // The undone copies go here, not in the next copy's commit.
        project->clearUndoHistory();
    }
    std::printf("Ctrl-copy of 100 components as one step: %.2f ms (median of 5)\n", benchwin::median(copies));
    app.offscreen = saved;
    delete buffer;
    delete window;
    project->clearUndoHistory();
    delete project;
    return 0;
}
