// How long every window of the program takes to open, from the command to
// the window on the screen with its first paint done (needs an X display
// under Wine): the main window, the component windows of the benchmarks'
// 64-track song (the synthesizer's shown on the main loop's timer, a
// track's chord pads, a group with its window) and the dialogs, the Open
// file window on folders of 1803 sub-folders and of 10000 files; each
// opened and closed five times; median and slowest in milliseconds, and a
// mark on those above 100 ms. A modal dialog counts until its loop first
// looks for a message with the dialog painted; a message hook then closes
// it. Run by hand:
//   scripts/wine-session win64 build/win64 /usr/lib/wine/wine64 build/win64/bench/window_open_bench.exe [NAME [SAMPLES [RUNS]]]
// NAME keeps only the figures whose name holds it ("" all); SAMPLES, a
// Windows path, takes samples of the GUI thread's stack while windows open
// (x86-64 build) and writes them there, for bench/gui_profile_report.py;
// RUNS replaces the five openings.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <set>
#include <vector>

#include "app/component_factory.h"
#include "app/main_window.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "bench_project.h"
#include "editors/win/part_editor.h"
#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/gui/app.h"
#include "framework/gui/color_dialog.h"
#include "framework/gui/file_list.h"
#include "framework/gui/file_window.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/message_box.h"
#include "instruments/win/synth_panel.h"
#include "mixer/win/controller_map_window.h"
#include "processors/arpeggiator/win/arp_panel.h"
#include "processors/chords/chord.h"
#include "processors/chords/win/chord_panel.h"
#include "processors/multieffect/win/multi_effect_panel.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/dialog/win/setup_dialog.h"
#include "gui_sampler.h"
#include "window_bench_support.h"

using namespace benchwin;

namespace {

int kRuns = 5;
constexpr double kLimitMs = 100.0;

BOOL CALLBACK collectWindow(HWND h, LPARAM l) {
    if (IsWindowVisible(h)) reinterpret_cast<std::set<HWND>*>(l)->insert(h);
    return TRUE;
}

std::set<HWND> shownWindows() {
    std::set<HWND> s;
    EnumThreadWindows(GetCurrentThreadId(), collectWindow, reinterpret_cast<LPARAM>(&s));
    return s;
}

// The shown top-level windows that were not there before, all painted.
bool newWindowsPainted(const std::set<HWND>& before, std::vector<HWND>* found) {
    found->clear();
    for (HWND h : shownWindows())
        if (!before.count(h)) found->push_back(h);
    if (found->empty()) return false;
    for (HWND h : *found)
        if (GetUpdateRect(h, nullptr, FALSE)) return false;
    return true;
}

// Set by a second argument: where the GUI thread spends the openings.
CGuiSampler* sampler = nullptr;

// The modal dialog being timed: the hook sees every message its loop takes.
struct CModalWatch {
    std::set<HWND> before;
    Clock::time_point start, shown;
    bool armed = false, done = false;
    // When set, also what must hold before the opening counts as done.
    std::function<bool()> alsoReady;
} watch;

LRESULT CALLBACK modalHook(int code, WPARAM w, LPARAM l) {
    if (code >= 0 && watch.armed && !watch.done) {
        std::vector<HWND> found;
        if (newWindowsPainted(watch.before, &found) && (!watch.alsoReady || watch.alsoReady())) {
            watch.shown = Clock::now();
            if (sampler) sampler->disarm();
            watch.done = true;
            for (HWND h : found) PostMessageA(h, WM_CLOSE, 0, 0);
        }
    }
    return CallNextHookEx(nullptr, code, w, l);
}

struct CFigure {
    const char* name;
    std::vector<double> ms;
};

std::vector<CFigure> figures;

// Only the figures whose name holds this text (the first argument), when given.
const char* onlyNamed = nullptr;

bool wanted(const char* name) { return !onlyNamed || std::strstr(name, onlyNamed); }

// A run that saw no window of its own shown and painted counts -1 (a
// window docked in a page, or one its command only toggles).
void report(const char* name, const std::vector<double>& all) {
    std::vector<double> ms;
    for (double v : all)
        if (v >= 0) ms.push_back(v);
    if (ms.empty()) {
        std::printf("%-28s no window of its own shown\n", name);
        return;
    }
    figures.push_back({name, ms});
    const double slowest = ms.empty() ? 0.0 : *std::max_element(ms.begin(), ms.end());
    std::printf("%-28s median %7.2f ms, slowest %7.2f ms (%d runs)%s\n", name, median(ms), slowest,
                static_cast<int>(ms.size()), slowest > kLimitMs ? "  ABOVE 100 ms" : "");
    std::fflush(stdout);
}

// The project's idle, which shows the windows a command asked for (every
// 40 ms in the program).
std::function<void()> idleTick;

// A window the call opens and leaves open: timed until it is shown and
// painted, then closed as its close box would.
void timeModeless(const char* name, const std::function<void()>& open) {
    if (!wanted(name)) return;
    std::vector<double> ms;
    for (int run = 0; run < kRuns; ++run) {
        pump();
        const std::set<HWND> before = shownWindows();
        if (sampler) sampler->arm(name);
        const Clock::time_point t0 = Clock::now();
        open();
        std::vector<HWND> found;
        for (int i = 0; i < 1000 && !newWindowsPainted(before, &found); ++i) {
            pump();
            if (idleTick && !newWindowsPainted(before, &found)) idleTick();
        }
        ms.push_back(found.empty() ? -1.0 : benchwin::ms(t0, Clock::now()));
        if (sampler) sampler->disarm();
        for (HWND h : found) PostMessageA(h, WM_CLOSE, 0, 0);
        pump();
    }
    report(name, ms);
}

// Posts an empty message to its window at every timer step, so that the
// hook sees a modal loop that otherwise only waits.
class CLoopPoke : public CControl {
public:
    explicit CLoopPoke(CWindow* w) : CControl(w) { w->app->startTimer(this, 10, true); }
    void timer() override { PostMessageA(window->hwnd, WM_NULL, 0, 0); }
};

// A modal dialog the call runs: timed until its loop runs with it painted.
void timeModal(const char* name, const std::function<void()>& run) {
    if (!wanted(name)) return;
    std::vector<double> ms;
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, modalHook, nullptr, GetCurrentThreadId());
    for (int i = 0; i < kRuns; ++i) {
        pump();
        watch.before = shownWindows();
        watch.done = false;
        watch.armed = true;
        if (sampler) sampler->arm(name);
        watch.start = Clock::now();
        run();
        watch.armed = false;
        ms.push_back(watch.done ? benchwin::ms(watch.start, watch.shown) : -1.0);
        pump();
    }
    UnhookWindowsHookEx(hook);
    report(name, ms);
}

template <typename T>
T* firstOfType(CProject* root, int type) {
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == type) return static_cast<T*>(c);
    return nullptr;
}

CComp* addComponent(CProject* root, CWindow* owner, int type) {
    CComp* c = createComponent(root, type);
    c->createPorts();
    c->allocPinBuffers(root->blockSize);
    c->editorParent = owner;
    root->children.add(c);
    return c;
}

// The editor of a component opened as a floating window.
void openFloating(CComp* c) {
    c->editorRect.page = 0;
    c->openEditor(1);
}

// A folder as a user's sample library may be: many sub-folders, or many
// files, with names in no order on the disk.
constexpr int kManyFolders = 1803, kManyFiles = 10000;

CStr fixtureEntry(const CStr& folder, int i, bool folders) {
    char name[48];
    std::snprintf(name, sizeof name, folders ? "\\Kit %05d" : "\\Loop %05d.wav", (i * 7919) % 100003);
    return folder + CStr(name);
}

void makeFileWindowFixture(const CStr& folder, int count, bool folders) {
    makeFolder(folder);
    for (int i = 0; i < count; ++i) {
        const CStr path = fixtureEntry(folder, i, folders);
        if (folders) {
            makeFolder(path);
        } else {
            HANDLE h = CreateFileA(path.text(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
            if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        }
    }
}

void removeFileWindowFixture(const CStr& folder, int count, bool folders) {
    for (int i = 0; i < count; ++i) {
        const CStr path = fixtureEntry(folder, i, folders);
        if (folders) RemoveDirectoryA(path.text());
        else deleteFile(path);
    }
    RemoveDirectoryA(folder.text());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) onlyNamed = argv[1];
    if (argc > 2) sampler = new CGuiSampler;
    if (argc > 3) kRuns = std::atoi(argv[3]);
    const CStr settings = tempFolder() + CStr("window_open_bench.ini");
    setSettingsFilePath(settings);
    {
        CIniFile ini(settings);
        ini.writeInt(CStr("options"), CStr("startwith"), 1);
        ini.writeInt(CStr("options"), CStr("check-updates"), 1);
    }
    registerComponentFactory();
    registerSynthEditor();
    registerMultiEffectEditor();
    registerArpeggiatorEditor();
    registerChordEditor();
    registerSongView();
    registerPartEditor();
    registerControllerMapWindow();
    CApp app;
    CProject* root = new CProject(nullptr, true);
    currentProject.store(root);
    root->setBlockSize(1024);
    const int32_t flags = windowCaption | windowApp | windowResizable | windowMinimizeBox | windowMaximizeBox |
                          windowFrameOnly;

    CMainWindow* main = nullptr;
    {
        const Clock::time_point t0 = Clock::now();
        main = new CMainWindow(root, &app, nullptr, flags, CStr(), 0, 0, 960, 640);
        root->mainWindow = main;
        main->show(true);
        pump();
        report("main window", {benchwin::ms(t0, Clock::now())});
    }
    root->createPorts();
    addBenchSong(root);
    idleTick = [root] { root->idle(); };
    CSequencer* seq = firstOfType<CSequencer>(root, compSequencer);
    seq->editorParent = main;
    std::printf("song: %d tracks\n", seq->trackCount());

    timeModeless("song window (64 tracks)", [&] { openFloating(seq); });
    openFloating(seq);
    pump();
    CSongView* view = static_cast<CSongView*>(seq->editor);
    CPart* parts[3] = {nullptr, nullptr, nullptr};  // MIDI, drum, audio
    CTrack* drumTrack = nullptr;
    for (CLane* lane : listItems<CLane>(seq->currentLanes())) {
        CTrack* t = lane->track;
        const int slot = t->trackType == kTrackDrum ? 1 : t->trackType == kTrackAudio ? 2 : 0;
        if (t->trackType == kTrackDrum && !drumTrack) drumTrack = t;
        CPart* p = lane->parts.count ? static_cast<CPart*>(lane->parts.getAt(0)) : nullptr;
        if (p && !parts[slot]) parts[slot] = p;
    }
    const char* partNames[3] = {"part editor, piano roll", "part editor, drum grid", "part editor, audio"};
    for (int i = 0; i < 3; ++i)
        if (parts[i] && view) timeModeless(partNames[i], [&] { view->openEditor(parts[i]); });
    if (drumTrack) timeModeless("drum track window", [&] { openFloating(drumTrack); });
    timeModeless("mixer window", [&] { main->showMixerWindow(); });
    timeModeless("controller map", [&] { root->showControllerMap(main); });
    const struct {
        const char* name;
        int type;
    } kinds[] = {{"synthesizer", compSynth}, {"Multi Effect", compMultiEffect}, {"arpeggiator", compArpeggiator},
                 {"MIDI In", compMidiIn},    {"group", compGroup}};
    for (const auto& k : kinds) {
        CComp* c = addComponent(root, main, k.type);
        // A group has a window only when its project says so.
        if (k.type == compGroup) c->hasEditor = true;
        // The synthesizer's window shows on a timer of the main loop: the
        // loop's next step, with its wait for it, counts.
        timeModeless(k.name, [&] {
            openFloating(c);
            if (k.type == compSynth) app.tickTimers();
        });
    }
    // A track's chord pads (every track has them).
    if (CChord* chord = drumTrack ? drumTrack->chord : nullptr) {
        chord->editorParent = main;
        timeModeless("chord pad", [&] { openFloating(chord); });
    }

    timeModal("About box", [&] { showAboutBox(main); });
    if (view) timeModal("Add Track dialog", [&] { runAddTrackDialog(view); });
    timeModal("setup dialog", [&] { openSetupDialog(root, -1); });
    const CStr emptyFolder = tempFolder() + CStr("window_open_bench");
    makeFolder(emptyFolder);
    const CStr manyFolders = tempFolder() + CStr("window_open_bench_folders");
    const CStr manyFiles = tempFolder() + CStr("window_open_bench_files");
    makeFileWindowFixture(manyFolders, kManyFolders, true);
    makeFileWindowFixture(manyFiles, kManyFiles, false);
    CStrList tempFolders, tempFiles;
    listFolder(tempFolder(), CStr(), &tempFolders, &tempFiles, false);
    std::printf("the temporary folder holds %d folders and %d files\n", tempFolders.count(), tempFiles.count());
    const CStr listed[] = {emptyFolder, tempFolder(), manyFolders, manyFiles};
    const char* listedNames[] = {"open file window, empty", "open file window, temp",
                                 "open file window, 1803 folders", "open file window, 10000 files"};
    for (const CStr& folder : listed) {
        if (!wanted("open file window")) break;
        // Where the time goes: the window with its folder tree, the list as
        // the window goes on with it, and its listing whole (every file).
        const Clock::time_point t0 = Clock::now();
        CFileWindow* w = new CFileWindow(main, CStr("Open"));
        const Clock::time_point t1 = Clock::now();
        w->fillList(folder, true);
        const Clock::time_point t2 = Clock::now();
        while (w->list->listingPending()) app.tickTimers();
        const Clock::time_point t3 = Clock::now();
        std::printf("  file window built %.2f ms, list filled %.2f ms, whole %.2f ms (%d entries)\n",
                    benchwin::ms(t0, t1), benchwin::ms(t1, t2), benchwin::ms(t1, t3), w->list->itemCount());
        delete w;
    }
    // Shown and painted; then until the list is whole and painted too.
    std::deque<std::string> wholeNames;  // the figures keep their names
    for (int whole = 0; whole < 2; ++whole) {
        for (int i = 0; i < 4; ++i) {
            const CStr& folder = listed[i];
            if (whole && i < 2) continue;
            wholeNames.push_back(std::string(listedNames[i]) + (whole ? ", whole list" : ""));
            timeModal(wholeNames.back().c_str(), [&] {
                CFileWindow w(main, CStr("Open"));
                w.iniPath = settingsFilePath();
                w.setFilter(CStr(".QV"));
                w.fillList(folder, true);
                CLoopPoke* poke = whole ? new CLoopPoke(&w) : nullptr;
                if (whole) watch.alsoReady = [&w] { return !w.list->listingPending(); };
                w.runModal();
                watch.alsoReady = nullptr;
                delete poke;
            });
        }
    }
    timeModal("colour dialog", [&] {
        CColorDialog d(main, CStr("Colour"));
        d.setColor(200, 120, 40);
        d.runModal();
    });
    timeModal("input dialog", [&] {
        CInputDialog d(main, CStr("Rename"), CStr("Track 1"));
        d.runModal();
    });
    timeModal("message box", [&] { messageBox(main, CStr("Error"), CStr("Could not read C:\\a.qvt"), 1); });

    double slowest = 0;
    const char* slowestName = "";
    for (const CFigure& f : figures)
        for (double v : f.ms)
            if (v > slowest) {
                slowest = v;
                slowestName = f.name;
            }
    std::printf("slowest opening: %s, %.2f ms (limit %.0f ms)\n", slowestName, slowest, kLimitMs);
    root->mainWindow = nullptr;
    delete main;
    currentProject.store(nullptr);
    delete root;
    deleteFile(settings);
    if (sampler) {
        sampler->dump(argv[2]);
        delete sampler;
    }
    removeFileWindowFixture(manyFolders, kManyFolders, true);
    removeFileWindowFixture(manyFiles, kManyFiles, false);
    return 0;
}
