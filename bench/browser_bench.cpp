// The browser's folder listing and search, in milliseconds: a category
// whose folder holds 10,000 files expanded (listed, sorted, made into
// nodes, the first screens at once, the rest at the idle ticks); a search over 50,000 files in 5,000 folders to its end beside a
// bare walk of the same folders, with the GUI idle ticks meanwhile (their
// spread, and the tick that took the results over and painted them); the
// repaint of 25,000 result rows and a new search started over them; and
// how long a replaced search runs on after the next one started. The
// folders are made once under the temporary folder.
// Run by hand:
//   scripts/wine-session win64 build/win64 bash -c '$TONAVOQ_WINE build/win64/bench/browser_bench.exe'
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/edit.h"
#include "framework/gui/tree_view.h"
#include "framework/gui/window.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/browser_search.h"
#include "setup/browser/win/browser.h"
#include "window_bench_support.h"

namespace {

void touch(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

// Made once: the marker file is written last.
void makeFolders(const std::string& root) {
    if (GetFileAttributesA((root + "ready").c_str()) != INVALID_FILE_ATTRIBUTES) return;
    CreateDirectoryA(root.c_str(), nullptr);
    const std::string flat = root + "flat\\";
    CreateDirectoryA(flat.c_str(), nullptr);
    for (int i = 0; i < 10000; ++i) touch(flat + "sample " + std::to_string(i) + ".wav");
    const std::string tree = root + "tree\\";
    CreateDirectoryA(tree.c_str(), nullptr);
    for (int a = 0; a < 50; ++a) {
        const std::string outer = tree + "group" + std::to_string(a) + "\\";
        CreateDirectoryA(outer.c_str(), nullptr);
        for (int b = 0; b < 100; ++b) {
            const std::string inner = outer + "kit" + std::to_string(b) + "\\";
            CreateDirectoryA(inner.c_str(), nullptr);
            for (int f = 0; f < 10; ++f) touch(inner + "hit" + std::to_string(f) + (f % 2 ? ".wav" : ".txt"));
        }
    }
    touch(root + "ready");
}

// Files below the folder (ending in "\\"), the way the listing went before
// the browser had its own: FindFirstFileExA per folder.
int bareWalk(const std::string& folder) {
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileExA((folder + "*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) return 0;
    int files = 0;
    std::vector<std::string> folders;
    do {
        if (fd.cFileName[0] == '.') continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) folders.push_back(folder + fd.cFileName + "\\");
        else ++files;
    } while (FindNextFileA(h, &fd));
    FindClose(h);
    for (const std::string& f : folders) files += bareWalk(f);
    return files;
}

// The same through the program's own listing call (walkFolder), which the
// search uses: the floor of any search.
int handleWalk(const CStr& folder) {
    int files = 0;
    std::vector<CStr> folders;
    walkFolder(folder, [&](const CFolderEntry& e) {
        if (e.isFolder) folders.push_back(folder + CStr(e.name) + CStr("\\"));
        else ++files;
        return true;
    });
    for (const CStr& f : folders) files += handleWalk(f);
    return files;
}

}  // namespace

int main() {
    using namespace benchwin;
    const std::string root = std::string(tempFolder().text()) + "browser_bench\\";
    const double made = nowMs();
    makeFolders(root);
    std::printf("folders ready: %.0f ms\n", nowMs() - made);

    const CStr ini = tempFolder() + CStr("browser_bench.ini");
    CStrList lines;
    lines.add(CStr("[SampleFolders]"));
    lines.add(CStr((root + "flat").c_str()) + CStr("=flat"));
    lines.saveToFile(ini);
    setSettingsFilePath(ini);

    CApp app;
    CProject* project = new CProject(nullptr, true);
    CWindow* window = new CWindow(&app, nullptr, windowNoFrame, "Browser", 0, 0, 300, 700);
    CBrowser* browser = new CBrowser(window, project, nullptr);
    browser->setBounds(0, 0, 160, 700);
    browser->setAnchors(anchorStretchY, 0, 0);
    window->addChild(browser);
    window->show(true);
    window->resize();
    pump();

    CTreeNode* samples = findBrowserRoot(browser->tabsTree->root, kNodeSamples);
    std::vector<double> expands, listings, paints, expandCpu, completions, completionTicks;
    int shownAtOnce = 0;
    for (int round = 0; round < 5; ++round) {
        samples->clear();
        samples->expanded = false;
        CStrList folders, files;
        const Clock::time_point l = Clock::now();
        listFolder(CStr((root + "flat\\").c_str()), CStr(".WAV"), &folders, &files, false);
        listings.push_back(ms(l, Clock::now()));
        const Clock::time_point a = Clock::now();
        const double cpu = threadMs();
        browser->tabsTree->toggleNode(samples);
        const Clock::time_point b = Clock::now();
        browser->tabsTree->repaint();
        expands.push_back(ms(a, Clock::now()));
        expandCpu.push_back(threadMs() - cpu);
        paints.push_back(ms(b, Clock::now()));
        shownAtOnce = samples->children->count;
        // The rest, where the idle adds them: ticks at 25 a second.
        double longestTick = 0.0;
        for (int same = 0; same < 2;) {
            const int before = samples->children->count;
            Sleep(40);
            const Clock::time_point t = Clock::now();
            browser->idle();
            pump();
            longestTick = std::max(longestTick, ms(t, Clock::now()));
            same = samples->children->count == before ? same + 1 : 0;
        }
        completions.push_back(ms(a, Clock::now()) - 80.0);
        completionTicks.push_back(longestTick);
    }
    std::printf("expand 10000 files: median %.1f ms (processor %.1f ms, %d nodes); of it the paint %.1f ms; the bare "
                "listing %.1f ms\n",
                median(expands), median(expandCpu), shownAtOnce, median(paints), median(listings));
    std::printf("all %d nodes there after: median %.0f ms, the longest idle tick meanwhile %.2f ms\n",
                samples->children->count, median(completions), median(completionTicks));

    CStrList treeLines;
    treeLines.add(CStr("[SampleFolders]"));
    treeLines.add(CStr((root + "tree").c_str()) + CStr("=tree"));
    treeLines.saveToFile(ini);
    // The floor: the same tree walked on this thread with nothing but the
    // system's find calls.
    std::vector<double> bareWalks;
    for (int round = 0; round < 2; ++round) {
        const Clock::time_point a = Clock::now();
        const int found = bareWalk(root + "tree\\");
        bareWalks.push_back(ms(a, Clock::now()));
        if (found != 50000) std::printf("the bare walk found %d files\n", found);
    }
    std::printf("a bare FindFirstFile walk of the 5000 folders: median %.0f ms\n", median(bareWalks));
    std::vector<double> handleWalks, searchWalks;
    for (int round = 0; round < 2; ++round) {
        const Clock::time_point a = Clock::now();
        const int found = handleWalk(CStr((root + "tree\\").c_str()));
        handleWalks.push_back(ms(a, Clock::now()));
        if (found != 50000) std::printf("the listing call's walk found %d files\n", found);
        // The search's walk and matching alone, on this thread, with no GUI
        // beside it.
        std::vector<CSearchMatch> matches;
        const Clock::time_point b = Clock::now();
        searchFolderTree(CStr((root + "tree").c_str()), CStr(".WAV"), CStr("HIT"), kNodeFile, CSearchWalk(), &matches);
        searchWalks.push_back(ms(b, Clock::now()));
        if (matches.size() != 25000) std::printf("the search's walk found %d files\n", static_cast<int>(matches.size()));
    }
    std::printf("the same walk through the program's listing call: median %.0f ms; the search's walk and matching "
                "alone, without the GUI: median %.0f ms\n",
                median(handleWalks), median(searchWalks));
    for (int round = 0; round < 3; ++round) {
        browser->searchField->text = CStr("hit");
        const Clock::time_point a = Clock::now();
        browser->startSearch();
        // Every idle tick (the idle and the paint it causes), and the one
        // that took the results over.
        std::vector<double> tickTimes;
        double resultTick = 0.0, resultHandOver = 0.0, resultPaint = 0.0;
        while (browser->searches->running() > 0 || tickTimes.empty()) {
            Sleep(10);
            const int before = browser->resultsTree->root->children->count;
            const Clock::time_point t = Clock::now();
            browser->idle();
            const Clock::time_point handedOver = Clock::now();
            pump();
            const Clock::time_point end = Clock::now();
            tickTimes.push_back(ms(t, end));
            if (browser->resultsTree->root->children->count != before && resultTick == 0.0) {
                resultTick = ms(t, end);
                resultHandOver = ms(t, handedOver);
                resultPaint = ms(handedOver, end);
            }
        }
        const Clock::time_point t = Clock::now();
        browser->idle();
        pump();
        tickTimes.push_back(ms(t, Clock::now()));
        const double total = ms(a, Clock::now());
        std::vector<double> sorted = tickTimes;
        std::sort(sorted.begin(), sorted.end());
        int over = 0;
        for (double v : sorted) over += v > 5.0;
        CTreeNode* group = static_cast<CTreeNode*>(browser->resultsTree->root->children->getAt(0));
        std::printf("search 50000 files in 5000 folders: %.0f ms; %d idle ticks: median %.2f ms, 95th %.2f ms, %d over 5 "
                    "ms, longest %.2f ms; the tick that took the results %.2f ms (hand-over %.2f ms, paint %.2f ms) (%s)\n",
                    total, static_cast<int>(sorted.size()), median(sorted), sorted[sorted.size() * 95 / 100], over,
                    sorted.back(), resultTick, resultHandOver, resultPaint, group ? group->text.text() : "none");
    }
    std::vector<double> repaints;
    for (int i = 0; i < 9; ++i) {
        const Clock::time_point r = Clock::now();
        browser->resultsTree->repaint();
        pump();
        repaints.push_back(ms(r, Clock::now()));
    }
    std::printf("the 25001 result rows repainted: median %.2f ms\n", median(repaints));
    // The next search drops them.
    const Clock::time_point dropped = Clock::now();
    browser->searchField->text = CStr("nothing matches this");
    browser->startSearch();
    std::printf("a new search started over them: %.2f ms\n", ms(dropped, Clock::now()));
    while (browser->searches->running() > 0) Sleep(5);
    browser->idle();

    // A search replaced 300 ms in: how long the first runs on.
    for (int round = 0; round < 3; ++round) {
        CSearchFolders folders;
        folders.folders[2].push_back(CStr((root + "tree").c_str()));
        browser->searches->start(CStr("hit"), folders);
        Sleep(300);
        const Clock::time_point a = Clock::now();
        browser->searches->start(CStr("hit"), CSearchFolders());
        while (browser->searches->running() > 0) Sleep(1);
        std::printf("replaced search ended after: %.1f ms\n", ms(a, Clock::now()));
        browser->idle();
    }

    delete window;
    delete project;
    deleteFile(ini);
    return 0;
}
