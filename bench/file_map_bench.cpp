// The file mapper, in milliseconds: a filemap of 1,000 entries read from
// its file and the Playlist window rebuilt and painted (as choosing that
// filemap does), 100,000 entries read, and a program change from the audio
// thread to the project handed to the open request (the idle steps it
// takes). Run by hand:
//   scripts/wine-session win64 build/win64 bash -c '$TONAVOQ_WINE build/win64/bench/file_map_bench.exe'
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "setup/file_map/file_map.h"
#include "setup/file_map/file_map_file.h"
#include "setup/file_map/win/file_mapper_window.h"
#include "window_bench_support.h"

namespace {

CStr fmbWriteMap(const CStr& folder, const char* name, int entries) {
    CStrList projects;
    for (int i = 0; i < entries; ++i)
        projects.add(CStr("D:\\live\\set ") + intToStr(i / 10) + CStr("\\song number ") + intToStr(i) + CStr(".qv"));
    const CStr path = folder + CStr(name);
    saveFileMap(path, projects);
    return path;
}

}  // namespace

int main() {
    using namespace benchwin;
    const CStr folder = pathAddSeparator(tempFolder() + CStr("file_map_bench"));
    makeFolder(folder);
    const CStr ini = folder + CStr("bench.ini");
    CStrList none;
    none.saveToFile(ini);
    setSettingsFilePath(ini);
    fmbWriteMap(folder, "small.qvf", 3);
    fmbWriteMap(folder, "thousand.qvf", 1000);
    const CStr huge = fmbWriteMap(folder, "huge.qvf", 100000);

    CApp app;
    CProject* project = new CProject(nullptr, true);
    CWindow* owner = new CWindow(&app, nullptr, windowNoFrame, CStr("Owner"), 0, 0, 1024, 768);
    owner->show(true);
    CFileMap* map = attachFileMap(project, folder);
    int small = -1, thousand = -1;
    for (int i = 0; i < map->fileMaps.count(); ++i) {
        if (map->getFileMapName(i) == "small") small = i;
        if (map->getFileMapName(i) == "thousand") thousand = i;
    }
    CFileMapperWindow* w = new CFileMapperWindow(CStr("File mapper"), map, owner, project);
    w->show(true);
    pump();

    const int rounds = 30;
    std::vector<double> chosen, painted;
    for (int r = 0; r < rounds; ++r) {
        map->selectFileMap(small);
        w->rebuild();
        pump();
        const Clock::time_point t0 = Clock::now();
        map->selectFileMap(thousand);
        w->rebuild();
        const Clock::time_point t1 = Clock::now();
        UpdateWindow(w->hwnd);
        GdiFlush();
        chosen.push_back(ms(t0, t1));
        painted.push_back(ms(t0, Clock::now()));
    }
    std::printf("1,000-entry filemap chosen: read and window rebuilt %.2f ms median, with its paint %.2f ms median\n",
                median(chosen), median(painted));

    std::vector<double> hugeReads;
    for (int r = 0; r < 5; ++r) {
        CStrList out;
        const Clock::time_point t0 = Clock::now();
        loadFileMap(huge, &out);
        hugeReads.push_back(ms(t0, Clock::now()));
    }
    std::printf("100,000-entry filemap read: %.1f ms median\n", median(hugeReads));

    // A program change stored by the audio thread's hook; the idle steps
    // until the path is handed to the request.
    CStr target = folder + CStr("target.qv");
    CStrList one;
    one.add(CStr("x"));
    one.saveToFile(target);
    map->selectFileMap(small);
    map->projects.clear();
    for (int i = 0; i < 5; ++i) map->projects.add(i == 3 ? target : CStr("missing.qv"));
    std::vector<double> handOver;
    int ticks = 0;
    for (int r = 0; r < rounds; ++r) {
        project->fileMapProgramHook(project, 3);
        const Clock::time_point t0 = Clock::now();
        CStr path;
        ticks = 0;
        while (path.isEmpty() && ticks < 10) {
            path = fileMapperIdle(project, false);
            ++ticks;
        }
        handOver.push_back(ms(t0, Clock::now()));
    }
    std::printf("program change to open request: %d idle tick(s), %.3f ms median in the idle\n", ticks,
                median(handOver));

    delete w;
    delete owner;
    delete project;
    for (const char* f : {"small.qvf", "thousand.qvf", "huge.qvf", "target.qv", "bench.ini"}) deleteFile(folder + CStr(f));
    return 0;
}
