// The mixer window's costs on a real window (needs an X display under
// Wine): 64 strips with four inserts each; an idle tick in which only the
// meters move (the controls it paints are counted), and a full rebuild (what
// every fold or band click costs). Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/mixer_window_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "mixer/mixer_page.h"
#include "mixer/win/mixer_strips.h"
#include "mixer/win/mixer_window.h"

#include "window_bench_support.h"

using namespace benchwin;

int main() {
    CApp app;
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(256);
    CAudioOut* out = new CAudioOut(root);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(256);
    root->children.add(out);
    // 64 strips: the Audio Out's and 63 component channels, four inserts each.
    for (int i = 0; i < 63; ++i) {
        CComp* c = new CComp(root);
        c->addMidiInput();
        CChannel* ch = c->addOutputChannel();
        for (int k = 0; k < 4; ++k) {
            CComp* fx = new CComp(root);
            fx->name = "insert";
            ch->inserts.add(fx);
        }
        c->allocPinBuffers(256);
        root->children.add(c);
    }
    for (int k = 0; k < 4; ++k) out->firstOutputChannel()->inserts.add(new CComp(root));
    CMixerPage* page = new CMixerPage(root);
    page->addProgram();
    page->editorRect = {0, 0, 1000, 740, 0, 0, -1, -1, {0, 0, 0}};
    CMixerWindow* w =
        new CMixerWindow(page, &app, nullptr, windowCaption | windowResizable, CStr("Mixer"), 0, 0, 1000, 740);
    page->editor = w;
    w->show(true);
    pump();
    page->idle();
    pump();
    std::printf("strips: %d polled controls: %d\n", static_cast<int>(w->strips->shown.size()), w->strips->polled.count);

    std::vector<double> idles, rebuilds, builds;
    int painted = 0;
    for (int i = 0; i < 100; ++i) {
        // Only the meters move.
        for (CComp* c : listItems<CComp>(root->children)) {
            CChannel* ch = c->firstOutputChannel();
            ch->peakL.set(static_cast<float>((i * 7 + 3) % 10) / 10.0f);
            ch->peakR.set(static_cast<float>((i * 3 + 1) % 10) / 10.0f);
        }
        const auto a = Clock::now();
        page->idle();
        GdiFlush();
        const auto b = Clock::now();
        idles.push_back(ms(a, b));
        painted = w->paintedLastIdle;
        pump();
    }
    for (int i = 0; i < 20; ++i) {
        const auto a = Clock::now();
        w->strips->rebuild();
        const auto m = Clock::now();
        pump();  // the window's repaint of the new strips
        const auto b = Clock::now();
        builds.push_back(ms(a, m));
        rebuilds.push_back(ms(a, b));
    }
    std::vector<double> paints;
    for (int i = 0; i < 10; ++i) {
        const auto a = Clock::now();
        w->repaint();
        GdiFlush();
        paints.push_back(ms(a, Clock::now()));
    }
    std::printf("whole window repaint: %.2f ms median\n", median(paints));
    // The controls alone: the same rebuild while the window is hidden.
    w->visible = false;
    std::vector<double> hidden;
    for (int i = 0; i < 20; ++i) {
        const auto a = Clock::now();
        w->strips->rebuild();
        hidden.push_back(ms(a, Clock::now()));
    }
    w->visible = true;
    std::printf("rebuild without painting: %.2f ms median\n", median(hidden));
    std::printf("idle tick, meters moving: %.2f ms median, %.2f ms max, %d controls painted\n", median(idles),
                *std::max_element(idles.begin(), idles.end()), painted);
    std::printf("full rebuild with repaint: %.2f ms median, %.2f ms max (building the controls: %.2f ms median)\n",
                median(rebuilds), *std::max_element(rebuilds.begin(), rebuilds.end()), median(builds));
    delete page;
    delete root;
    return 0;
}
