/*
 * Makes folders with unique names for temporary files and deletes whole folder trees. A name joins
 * the process id, a counter shared by all threads of the process and a clock value, and a name
 * that is taken just leads to the next attempt.
 */
#include "export/work_folder.h"

#include <atomic>
#include <chrono>
#include <cstdio>

#ifdef _WIN32
#include <direct.h>
#include <process.h>
#define tonavoqRmdir _rmdir
#define tonavoqPid _getpid
#else
#include <unistd.h>
#define tonavoqRmdir rmdir
#define tonavoqPid getpid
#endif

#include "framework/base/file_system.h"
#include "framework/base/str_list.h"

namespace {
std::atomic<unsigned> workFolderCount{0};
}

CStr makeWorkFolder(const CStr& parent, const CStr& prefix) {
    if (parent.isEmpty()) return CStr();
    unsigned long long clock =
        (unsigned long long)std::chrono::steady_clock::now().time_since_epoch().count();
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[64];
        // The clock is read once, so attempts differ by the counter: process 4120 tries -4120-0-,
        // then -4120-1-, each followed by up to ten hex digits.
        std::snprintf(suffix, sizeof suffix, "-%u-%u-%llx", unsigned(tonavoqPid()), workFolderCount.fetch_add(1),
                      clock & 0xffffffffffull);
        CStr folder = parent + prefix + CStr(suffix);
        // makeFolder fails on an existing name: the folder is ours alone.
        if (!fileExists(folder) && makeFolder(folder)) return pathAddSeparator(folder);
    }
    return CStr();
}

void removeFolderTree(const CStr& folder) {
    if (folder.isEmpty()) return;
    CStr top = pathAddSeparator(folder);
    CStrList dirs, files;
    listFolder(top, CStr(), &dirs, &files, false);
    for (int i = 0; i < files.count(); ++i) deleteFile(top + files.getAt(i));
    for (int i = 0; i < dirs.count(); ++i) {
        CStr sub = top + dirs.getAt(i);
        // Going into a link would delete the files it leads to.
        if (isLinkedPath(sub))
            tonavoqRmdir(sub.text());
        else
            removeFolderTree(sub);
    }
    CStr bare = top.mid(0, top.length() - 1);
    tonavoqRmdir(bare.text());
}
