// The native builds' folder listing and path canonicalisation, for the pure
// code that searches folders (the plug-in folders) and its tests.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "framework/base/file_system.h"

void listFolder(const CStr& folder, const CStr& filter, CStrList* folders, CStrList* files,
                bool onlyFoldersWithFiles) {
    CStrListBatch sortFolders(folders), sortFiles(files);
    DIR* d = opendir(folder.isEmpty() ? "." : folder.text());
    if (!d) return;
    const CStr upperFilter = filter.upper();
    while (dirent* e = readdir(d)) {
        // Names starting with a dot are the hidden ones here (and "." "..").
        if (e->d_name[0] == '.') continue;
        const CStr name(e->d_name);
        if (isDirectory(folder + name)) {
            if (!folders) continue;
            if (onlyFoldersWithFiles) {
                bool found = false;
                folderContainsFiles(folder + name + CStr("/"), upperFilter, &found);
                if (!found) continue;
            }
            folders->add(name);
        } else if (files && fileMatchesFilter(name, upperFilter)) {
            files->add(name);
        }
    }
    closedir(d);
}

CStr canonicalPath(const CStr& path) {
    if (path.isEmpty()) return path;
    char* full = realpath(path.text(), nullptr);
    if (!full) return path;
    CStr result(full);
    std::free(full);
    return result;
}
