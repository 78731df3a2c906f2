// The browser's folder listing and search, in milliseconds: a category
// whose folder holds 10,000 files expanded (listed, sorted, made into
// nodes); a search over 50,000 files in 5,000 folders to its end, with the
// longest GUI idle step meanwhile (the hand-over of the groups and the
// result tree's repaint); and how long a replaced search runs on after the
// next one started. The folders are made once under the temporary folder.
// Run by hand:
//   scripts/wine-session win64 build/win64 bash -c '$TONAVOQ_WINE build/win64/bench/browser_bench.exe'
#include <windows.h>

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
#include "setup/browser_node.h"
#include "setup/browser_search.h"
#include "setup/win/browser.h"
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
    std::vector<double> expands, listings, paints, expandCpu;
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
    }
    std::printf("expand 10000 files: median %.1f ms (processor %.1f ms, %d nodes); of it the paint %.1f ms; the bare "
                "listing %.1f ms\n",
                median(expands), median(expandCpu), samples->children->count, median(paints), median(listings));

    CStrList treeLines;
    treeLines.add(CStr("[SampleFolders]"));
    treeLines.add(CStr((root + "tree").c_str()) + CStr("=tree"));
    treeLines.saveToFile(ini);
    for (int round = 0; round < 3; ++round) {
        browser->searchField->text = CStr("hit");
        const Clock::time_point a = Clock::now();
        browser->startSearch();
        double longestIdle = 0.0, longestIdleCpu = 0.0;
        int ticks = 0;
        while (browser->searches->running() > 0 || ticks == 0) {
            Sleep(10);
            const Clock::time_point t = Clock::now();
            const double cpu = threadMs();
            browser->idle();
            pump();
            longestIdle = std::max(longestIdle, ms(t, Clock::now()));
            longestIdleCpu = std::max(longestIdleCpu, threadMs() - cpu);
            ++ticks;
        }
        const Clock::time_point t = Clock::now();
        browser->idle();
        pump();
        longestIdle = std::max(longestIdle, ms(t, Clock::now()));
        const double total = ms(a, Clock::now());
        CTreeNode* group = static_cast<CTreeNode*>(browser->resultsTree->root->children->getAt(0));
        std::printf("search 50000 files in 5000 folders: %.0f ms, longest idle step %.2f ms (processor %.2f ms) over %d "
                    "steps (%s)\n",
                    total, longestIdle, longestIdleCpu, ticks, group ? group->text.text() : "none");
    }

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
