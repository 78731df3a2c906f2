// Opening the project-file benchmark's project (64 tracks, 100,000 events,
// 1,000 automation points) in the program: what the File menu's Open does,
// from the command to a main window that has read the file, handled the
// change bits and painted, with no message left to serve. The open file
// window is answered with the file; the main loop's idle ticks run back to
// back (in the program the request waits for the next 40 ms tick). In
// milliseconds: the first open, and the best of five that replace a project
// of the same size. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/project_open_bench.exe
#include <windows.h>

#include <cstdio>
#include <string>

#include "app/main_window.h"
#include "app/project_file.h"
#include "bench_project.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_stream.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/app.h"
#include "sequencer/model/sequencer.h"
#include "window_bench_support.h"

using benchwin::nowMs;
using benchwin::windowsPath;

namespace {

std::string benchPath;
int messagesShown = 0;

CStr answerOpen(CWindow*, CStr, CStr) { return CStr(benchPath.c_str()); }

int countMessage(CWindow*, CStr, CStr, int) {
    ++messagesShown;
    return 1;
}

}  // namespace

int main() {
    char tmp[MAX_PATH];
    GetTempPathA(MAX_PATH, tmp);
    const std::string dir = std::string(tmp) + "tonavoq-open-bench\\";
    CreateDirectoryA(dir.c_str(), nullptr);
    benchPath = dir + "bench64.qv";
    setSettingsFilePath(CStr((dir + "bench.ini").c_str()));
    shellAskOpenPath = answerOpen;
    shellMessageBox = countMessage;

    // The file, written once by the project-file benchmark's writer.
    int bytes = 0;
    {
        CProject* built = buildBenchProject();
        CProjectFileHost host;
        CMemStream m;
        writeProject(built, &host, &m);
        bytes = m.size;
        if (!m.saveToFile(CStr(benchPath.c_str()))) {
            std::printf("could not write %s\n", benchPath.c_str());
            return 1;
        }
        delete built;
    }

    CApp app;
    CProject project(nullptr, false);
    currentProject.store(&project);
    project.setBlockSize(1024);
    const int32_t flags = windowCaption | windowApp | windowResizable | windowMinimizeBox | windowMaximizeBox |
                          windowFrameOnly;
    CMainWindow* w = new CMainWindow(&project, &app, nullptr, flags, CStr(), 0, 0, 960, 640);
    project.mainWindow = w;
    w->show(true);
    project.createPorts();
    app.pumpMessages();

    // The main loop's tick: the root's idle (the window's idle inside it)
    // and every message it caused, until a tick finds nothing to do.
    auto settle = [&] {
        for (int i = 0; i < 8; ++i) {
            project.idle();
            app.pumpMessages();
        }
        GdiFlush();
    };
    // The first open replaces the empty project a start leaves; every later
    // one replaces a project of the same size, as a user's second open does.
    double first = 0, firstRead = 0, best = 1e9, bestRead = 1e9;
    int tracks = 0;
    for (int run = 0; run < 6; ++run) {
        project.modified = false;
        const double t0 = nowMs();
        w->openCommand();
        project.idle();  // performs the request: reads the file
        const double t1 = nowMs();
        app.pumpMessages();
        project.idle();  // the change bits: menus, caption, layout
        app.pumpMessages();
        GdiFlush();
        const double t = nowMs() - t0;
        if (run == 0) {
            first = t;
            firstRead = t1 - t0;
        } else if (t < best) {
            best = t;
            bestRead = t1 - t0;
        }
        settle();
        tracks = 0;
        for (CComp* c : listItems<CComp>(project.children))
            if (c->type == compSequencer) tracks += static_cast<CSequencer*>(c)->tracks.count;
    }
    std::printf("project of %d bytes, %d tracks opened (messages shown: %d)\n", bytes, tracks, messagesShown);
    std::printf("first open to a ready main window: %.1f ms (the file's read %.1f ms)\n", first, firstRead);
    std::printf("open replacing a project of the same size: %.1f ms (the read, with the old project's removal, %.1f ms; best of 5)\n",
                best, bestRead);
    project.mainWindow = nullptr;
    delete w;
    currentProject.store(nullptr);
    DeleteFileA(benchPath.c_str());
    return 0;
}
