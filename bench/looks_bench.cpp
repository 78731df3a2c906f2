// The looks in the running program (needs an X display under Wine): a
// built-in look installed and every window repainted, the main window at
// 1024 x 768 with the song view of the benchmarks' 64-track song open; one
// change of the looks editor repainted everywhere; the image list editor
// opened (to its first paint) on 40 images of 1024 x 1024. Medians of five
// runs in milliseconds, wall and processor time; then what one thumbnail
// and one whole decoding of the PNG cost. Run by hand, with a PNG
// of 1024 x 1024 to list 40 times:
//   convert -size 1024x1024 plasma:fractal PNG32:/tmp/big.png
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/looks_bench.exe Z:\tmp\big.png
#include <windows.h>

#include <cstdio>
#include <vector>

#include "app/component_factory.h"
#include "app/main_window.h"
#include "arrangement/win/song_view.h"
#include "bench_project.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/app.h"
#include "framework/gui/look.h"
#include "framework/gui/png_image.h"
#include "sequencer/model/sequencer.h"
#include "setup/looks/builtin_looks.h"
#include "setup/looks/win/image_list_editor.h"
#include "setup/looks/win/look_install.h"
#include "setup/looks/win/look_property_panel.h"
#include "window_bench_support.h"

using namespace benchwin;

namespace {

constexpr int kRuns = 5;

// A lambda is no stdcall function on i686: the callback is one of its own.
BOOL CALLBACK notePendingPaint(HWND h, LPARAM l) {
    if (IsWindowVisible(h) && GetUpdateRect(h, nullptr, FALSE)) *reinterpret_cast<bool*>(l) = true;
    return TRUE;
}

// Waits until no window of the thread has anything left to paint.
void paintAll() {
    for (int i = 0; i < 50; ++i) {
        pump();
        bool pending = false;
        EnumThreadWindows(GetCurrentThreadId(), notePendingPaint, reinterpret_cast<LPARAM>(&pending));
        if (!pending) return;
    }
}

void report(const char* what, const std::vector<double>& wall, const std::vector<double>& cpu, double limit) {
    const double m = median(wall);
    std::printf("%-52s %8.1f ms wall  %8.1f ms cpu  (limit %.0f)%s\n", what, m, median(cpu), limit,
                m > limit ? "  OVER" : "");
}

}  // namespace

int main(int argc, char** argv) {
    const CStr settings = tempFolder() + CStr("looks_bench.ini");
    setSettingsFilePath(settings);
    {
        CIniFile ini(settings);
        ini.writeInt(CStr("options"), CStr("startwith"), 1);
        ini.writeInt(CStr("options"), CStr("check-updates"), 1);
        ini.writeInt(CStr("options"), CStr("look"), 1);
    }
    registerComponentFactory();
    registerSongView();
    CApp app;
    CProject* root = new CProject(nullptr, true);
    currentProject.store(root);
    root->setBlockSize(1024);
    const int32_t flags = windowCaption | windowApp | windowResizable | windowMinimizeBox | windowMaximizeBox |
                          windowFrameOnly;
    CMainWindow* main = new CMainWindow(root, &app, nullptr, flags, CStr(), 0, 0, 1024, 768);
    root->mainWindow = main;
    main->show(true);
    root->createPorts();
    addBenchSong(root);
    CSequencer* seq = nullptr;
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compSequencer && !seq) seq = static_cast<CSequencer*>(c);
    seq->editorParent = main;
    seq->editorRect.page = 0;
    seq->openEditor(1);
    paintAll();

    std::vector<double> wall, cpu;
    for (int i = 0; i < kRuns; ++i) {
        const Clock::time_point t0 = Clock::now();
        const double c0 = threadMs();
        if (i % 2) buildDarkLook(&app, root);
        else buildLightLook(&app, root);
        paintAll();
        wall.push_back(ms(t0, Clock::now()));
        cpu.push_back(threadMs() - c0);
    }
    report("built-in look installed, all windows repainted", wall, cpu, 100);

    // The editor's own path: a colour written into the element, applied,
    // every window repainted.
    CPanel* host = new CPanel(main);
    CLookPropertyPanel* editor = new CLookPropertyPanel(main);
    host->addChild(editor);
    CLookElement* caption = findLookElement(app.look, "caption");
    editor->element = caption;
    wall.clear();
    cpu.clear();
    for (int i = 0; i < kRuns; ++i) {
        caption->fillColor = rgbColor(0x60 + i * 8, 0x60, 0x60);
        const Clock::time_point t0 = Clock::now();
        const double c0 = threadMs();
        editor->changed(true);
        paintAll();
        wall.push_back(ms(t0, Clock::now()));
        cpu.push_back(threadMs() - c0);
    }
    report("one editor change repainted everywhere", wall, cpu, 50);

    if (argc > 1) {
        std::vector<double> filled;
        {
            CLookImage probe;
            probe.loadFile(CStr(argv[1]));
            const Clock::time_point t0 = Clock::now();
            CPngImage png;
            png.readChunks(probe.bytes.buffer, probe.bytes.getSize());
            {
                CImageListEditor probeList(&app, main, app.look, nullptr);
                const Clock::time_point t1 = Clock::now();
                probeList.thumbnail(&probe, 88);
                std::printf("%-52s %8.1f ms wall\n", "one thumbnail (its 88 rows of the PNG decoded)", ms(t1, Clock::now()));
            }
            std::printf("%-52s %8.1f ms wall\n", "the whole PNG decoded, for comparison", ms(t0, Clock::now()));
        }
        wall.clear();
        cpu.clear();
        for (int run = 0; run < kRuns; ++run) {
            installBuiltinLook(app.look, builtinLookDark);
            for (int i = 0; i < 40; ++i) {
                CLookImage* img = new CLookImage;
                if (!img->loadFile(CStr(argv[1]))) {
                    std::printf("cannot read %s\n", argv[1]);
                    return 1;
                }
                app.look->images.add(img);
            }
            const Clock::time_point t0 = Clock::now();
            const double c0 = threadMs();
            CImageListEditor* list = new CImageListEditor(&app, main, app.look, caption);
            list->show(true);
            paintAll();
            wall.push_back(ms(t0, Clock::now()));
            cpu.push_back(threadMs() - c0);
            // Then the thumbnails of the rows in sight, one a timer tick.
            while (list->missingThumbnails() > 0) {
                app.tickTimers();
                pump();
            }
            filled.push_back(ms(t0, Clock::now()));
            delete list;
        }
        report("image list of 40 images of 1024 x 1024 opened", wall, cpu, 300);
        std::printf("%-52s %8.1f ms wall\n", "  and every thumbnail in sight shown", median(filled));
    } else {
        std::printf("image list: no PNG given\n");
    }
    delete host;
    delete main;
    return 0;
}
