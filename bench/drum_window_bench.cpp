// The drum track window's costs on a real window (needs an X display under
// Wine): a kit of 64 pads, its full rebuild and an idle tick in which only
// the pad lamps repaint; and the "+" add-effect menu over a plug-in folder
// of 1,000 libraries. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/drum_window_bench.exe
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/app.h"
#include "framework/gui/menu.h"
#include "instruments/drum_pad.h"
#include "instruments/synth_layer.h"
#include "mixer/win/channel_strip_panel.h"
#include "mixer/win/effect_adder.h"
#include "mixer/win/track_window.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

#include "window_bench_support.h"

using namespace benchwin;

// One drum track and its window serve the rebuild and lamp figures; the same window is then the
// parent of the menus.
int main() {
    CApp app;
    CProject* root = new CProject(nullptr, true);
    root->setBlockSize(256);
    root->sampleRate = 44100.0f;
    CSequencer* seq = new CSequencer(root);
    seq->createPorts();
    root->children.add(seq);
    CTrack* track = seq->linkTrack(kTrackDrum, nullptr, -1)->track;
    CSynthLayer* kit = track->drumKitLayer();
    // The loop goes by the kit's own count, so pads it already has are part of the 64. New pads
    // get the same block size and sample rate as the root.
    while (kit->sounds.count < 64) {
        CDrumPad* pad = new CDrumPad(track, 256, 44100.0f);
        pad->name = "pad.wav";
        kit->addSound(pad);
    }
    // Called after the last pad is in the kit and before the window is built on the track.
    track->syncPadStrip();
    CTrackWindow* w = new CTrackWindow(track, &app, nullptr, windowCaption | windowResizable, CStr("Drums"), 0, 0,
                                       760, 700);
    w->show(true);
    pump();
    // The first paint and the first idle work are done before the clock starts, so they don't fall
    // into the first rebuild.
    w->idle();
    pump();
    std::vector<double> rebuilds, ticks;
    for (int i = 0; i < 20; ++i) {
        const auto a = Clock::now();
        w->strip->rebuild(kit);
        // Inside the timed span, so the painting that the rebuild leaves in the message queue is
        // counted too.
        pump();
        rebuilds.push_back(ms(a, Clock::now()));
    }
    int painted = 0;
    for (int i = 0; i < 100; ++i) {
        // The level steps through 0.0 to 0.9 and wraps, so it differs from the previous tick's at
        // every step and the lamps have a change to show.
        for (CSound* s : listItems<CSound>(kit->sounds)) s->meterL.set(static_cast<float>(i % 10) / 10.0f);
        const auto a = Clock::now();
        painted = w->strip->repaintChanged();
        // GDI may batch drawing calls; without the flush the clock could be read before they are
        // carried out. The pump comes after the reading and is not counted.
        GdiFlush();
        ticks.push_back(ms(a, Clock::now()));
        pump();
    }
    std::printf("64 pads: rebuild with repaint %.2f ms median, %.2f ms max\n", median(rebuilds),
                *std::max_element(rebuilds.begin(), rebuilds.end()));
    std::printf("lamp tick: %.2f ms median, %.2f ms max, %d controls painted\n", median(ticks),
                *std::max_element(ticks.begin(), ticks.end()), painted);

    // "+" over 1,000 plug-in libraries in one folder.
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "tonavoq_plugins_bench\\";
    CreateDirectoryA(folder.c_str(), nullptr);
    for (int i = 0; i < 1000; ++i) {
        const std::string f = folder + "plugin" + std::to_string(i) + ".dll";
        // The libraries are empty files. CREATE_ALWAYS replaces those of an earlier run, so the
        // folder doesn't grow from run to run.
        HANDLE h = CreateFileA(f.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
    const std::string ini = folder + "settings.ini";
    setSettingsFilePath(CStr(ini.c_str()));
    {
        CIniFile f{CStr(ini.c_str())};
        // The folder path is the key and "Bench" its value. The settings path already points at
        // this file when the adder is made.
        f.writeString(CStr("VSTFolders"), CStr(folder.c_str()), CStr("Bench"));
    }
    CEffectAdder adder(root, w);
    adder.showBuiltIns = adder.showPlugins = true;
    std::vector<double> menus, builds;
    int items = 0;
    for (int i = 0; i < 10; ++i) {
        const auto a = Clock::now();
        CMenu* menu = new CMenu(&app, w);
        adder.buildMenu(menu, &root->buses, CStr("recent-effects"));
        // Both figures start at the same moment: this one stops once the menu is filled, the one
        // below also takes in showing and painting it.
        builds.push_back(ms(a, Clock::now()));
        menu->show(false);
        pump();
        menus.push_back(ms(a, Clock::now()));
        // Counts the items up to the first null from itemAt, after both times are taken.
        for (items = 0; menu->itemAt(items); ++items) {
        }
        menu->close();
        delete menu;
        pump();
    }
    std::printf("\"+\" over 1000 plug-ins: %.2f ms median, %.2f ms max, %d items\n", median(menus),
                *std::max_element(menus.begin(), menus.end()), items);
    std::printf("  of which filling the menu: %.2f ms median\n", median(builds));
    // The window goes first, as it was built on a track of the sequencer. The sequencer leaves the
    // root's children before it is deleted, so the root holds no pointer to it when its own turn
    // comes.
    delete w;
    root->children.remove(seq);
    delete seq;
    delete root;
    return 0;
}
