// The setup dialog's page builds, in milliseconds: every page made afresh
// (as a tab click, a handler or the idle's device change makes it) and
// painted, the Shortcuts page with the program's full key table, the
// Browser page with a folder section of 3000 lines, the Audio page on
// DirectSound. Run by hand:
//   scripts/wine-session win64 build/win64 bash -c '$TONAVOQ_WINE build/win64/bench/setup_dialog_bench.exe'
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/key_commands.h"
#include "engine/audio_device.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "setup/folders/folder_rules.h"
#include "setup/dialog/setup_host.h"
#include "setup/dialog/setup_pages.h"
#include "setup/dialog/win/setup_dialog.h"
#include "window_bench_support.h"

namespace {

int silentBlock(float**, float** outputs, int, int nOutputs, int frames, KelvadMidiEvent*, int) {
    for (int c = 0; c < nOutputs; ++c)
        for (int i = 0; i < frames; ++i) outputs[c][i] = 0.0f;
    return 0;
}

class CBenchSetupHost : public CSetupHost {
public:
    CWindow* ownerWindow(CProject*) override { return owner; }
    CAudioDevice* audioDevice(CProject*) override { return device; }
    CWindow* owner = nullptr;
    CAudioDevice* device = nullptr;
};

}  // namespace

int main() {
    using namespace benchwin;
    const CStr ini = tempFolder() + CStr("setup_dialog_bench.ini");
    CStrList lines;
    lines.add(CStr("[SampleFolders]"));
    for (int i = 0; i < 3000; ++i) lines.add(CStr("D:\\samples\\kit") + intToStr(3000 - i) + CStr("=kit"));
    lines.saveToFile(ini);
    setSettingsFilePath(ini);

    CApp app;
    CProject* project = new CProject(nullptr, true);
    buildKeyCommands(project);
    // The options the main window reads into the table at start-up.
    for (const char* option : {"modular-tab-always-show", "part-outline", "check-updates", "dft", "showHint",
                               "rec-latency", "invert-mouse-wheel-zoom", "editor-tabs-menu", "multicore"})
        project->setOption(option, 0);
    CWindow* owner = new CWindow(&app, nullptr, windowNoFrame, CStr("Owner"), 0, 0, 1024, 768);
    owner->show(true);
    CAudioDevice* device = new CAudioDevice(silentBlock, nullptr);
    device->setDriverType(kDriverTypeDirectSound);
    device->start(0);
    project->audioDevice = device;
    CBenchSetupHost host;
    host.owner = owner;
    host.device = device;
    setSetupHost(&host);

    CSetupDialog* d = new CSetupDialog(owner, project);
    d->show(true);
    pump();
    std::printf("setup dialog pages, built and painted (%d key commands, %s)\n", project->keyCommands.count,
                device->isRunning() ? "DirectSound running" : "no device running");
    const int rounds = 40;
    for (int page = 0; page < kSetupPageCount; ++page) {
        d->page = page;
        if (page == kSetupBrowser) d->browserCategory = 4;  // the 3000 sample folders
        std::vector<double> build, paint;
        // Processor time summed over the rounds: its clock ticks coarsely.
        double buildCpu = 0.0, paintCpu = 0.0;
        for (int r = 0; r < rounds; ++r) {
            const double c0 = threadMs();
            const Clock::time_point t0 = Clock::now();
            d->buildPage();
            const Clock::time_point t1 = Clock::now();
            const double c1 = threadMs();
            UpdateWindow(d->hwnd);
            GdiFlush();
            const Clock::time_point t2 = Clock::now();
            paintCpu += threadMs() - c1;
            buildCpu += c1 - c0;
            build.push_back(ms(t0, t1));
            paint.push_back(ms(t1, t2));
        }
        double worst = 0.0;
        for (double b : build) worst = b > worst ? b : worst;
        std::printf("%-10s build %6.2f ms median, %6.2f ms worst, %6.2f ms processor; paint %6.2f ms median, %6.2f ms "
                    "processor\n",
                    setupPageName(page), median(build), worst, buildCpu / rounds, median(paint), paintCpu / rounds);
    }
    // What the Browser page's list costs before it has controls: the
    // section read and put in order.
    std::vector<double> rows;
    for (int r = 0; r < rounds; ++r) {
        CStrList folders;
        const Clock::time_point t0 = Clock::now();
        libraryFolderRows(12, &folders);
        rows.push_back(ms(t0, Clock::now()));
    }
    std::printf("3000 folder lines read and ordered: %.2f ms median\n", median(rows));
    std::vector<double> reads;
    for (int r = 0; r < rounds; ++r) {
        const Clock::time_point t0 = Clock::now();
        CIniFile(ini).readInt(CStr("options"), CStr("page"), 2);
        reads.push_back(ms(t0, Clock::now()));
    }
    std::printf("one settings value read from that file: %.2f ms median\n", median(reads));
    // The idle's device change on the Audio page: the page as it is rebuilt then.
    d->page = kSetupAudio;
    std::vector<double> changed;
    for (int r = 0; r < rounds; ++r) {
        const Clock::time_point t0 = Clock::now();
        setupDeviceChanged();
        UpdateWindow(d->hwnd);
        GdiFlush();
        changed.push_back(ms(t0, Clock::now()));
    }
    std::printf("device change on the Audio page: %.2f ms median, rebuilt and painted\n", median(changed));
    delete d;
    setSetupHost(nullptr);
    project->audioDevice = nullptr;
    delete device;
    delete owner;
    delete project;
    DeleteFileA(ini.text());
    return 0;
}
