// The main bar's repaint per 40 ms tick, in microseconds: the transport
// refresh (time display, tempo box, transport buttons, meter) painted
// through the window's paint path, while a song position moves. Run by
// hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/main_bar_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/main_window.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/gui/app.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

int main() {
    // Set before the app and the window exist, so that the bench works with a settings file of its
    // own in the temporary folder.
    setSettingsFilePath(tempFolder() + CStr("main_bar_bench.ini"));
    CApp app;
    CProject* project = new CProject(nullptr, true);
    currentProject.store(project);
    const int32_t flags = windowCaption | windowApp | windowResizable | windowFrameOnly;
    CMainWindow* w = new CMainWindow(project, &app, nullptr, flags, CStr(), 0, 0, 1000, 600);
    project->mainWindow = w;
    project->createPorts();
    w->requestProjectChange(3, CStr());
    w->idle();
    w->show(true);
    w->setSize(1000, 600);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    CSequencer* seq = nullptr;
    // Without a break the last sequencer found is the one kept; if there is none, seq stays null
    // and the ticks run with a position that stands still.
    for (CComp* c : listItems<CComp>(project->children))
        if (c->type == compSequencer) seq = static_cast<CSequencer*>(c);
    const int ticks = 2000;
    double best = 1e30, total = 0.0;
    for (int i = 0; i < ticks; ++i) {
        // Moves the song by 37 each tick, before the clock starts, so that the time display has a
        // new position to show.
        if (seq) seq->setPosition(i * 37.0);
        auto t0 = std::chrono::steady_clock::now();
        w->refreshTransportDisplay();
        // Sends WM_PAINT straight to the window procedure if a region is invalid, without passing
        // through the message queue, so the painting falls inside the timed span.
        UpdateWindow(w->hwnd);
        GdiFlush();
        auto t1 = std::chrono::steady_clock::now();
        const double us = std::chrono::duration<double>(t1 - t0).count() * 1e6;
        best = std::min(best, us);
        total += us;
    }
    std::printf("main bar repaint per tick: %.1f us mean, %.1f us best (%d ticks)\n", total / ticks, best, ticks);
    // Both pointers are cleared before the object behind them is deleted: the project's to the
    // window, then the global one to the project.
    project->mainWindow = nullptr;
    delete w;
    currentProject.store(nullptr);
    delete project;
    return 0;
}
