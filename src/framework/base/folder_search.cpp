// Folder paths, the listing of one folder and the walk down a folder tree
// (pure: walkFolder is the platform's).
#include <vector>

#include "framework/base/file_system.h"

namespace {

void searchForFiles(const CStr& folder, const char* upperFilter, bool* found, int depth) {
    const CStr dir = pathAddSeparator(folder);
    std::vector<CStr> folders;
    // The first matching file ends the walk; sub-folders are entered after
    // it, so only one folder is open at a time.
    walkFolder(dir, [&](const CFolderEntry& e) {
        if (!e.isFolder) {
            if (nameMatchesUpperFilter(e.name, e.length, upperFilter)) *found = true;
            return !*found;
        }
        if (!e.isLink && depth < kMaxFolderWalkDepth) folders.emplace_back(e.name);
        return true;
    });
    for (size_t i = 0; i < folders.size() && !*found; ++i) searchForFiles(dir + folders[i], upperFilter, found, depth + 1);
}

}  // namespace

CStr pathAddSeparator(const CStr& folder) {
    const int n = folder.length();
    if (n == 0) return folder;
    const char last = folder.text()[n - 1];
    if (last == '\\' || last == '/') return folder;
    const bool forward = folder.find("/") >= 0 && folder.find("\\") < 0;
    return folder + CStr(forward ? "/" : "\\");
}

void folderContainsFiles(const CStr& folder, const CStr& filter, bool* found) {
    if (!*found) searchForFiles(folder, filter.upper().text(), found, 0);
}

void listFolder(const CStr& folder, const CStr& filter, CStrList* folders, CStrList* files,
                bool onlyFoldersWithFiles) {
    CStrListBatch sortFolders(folders), sortFiles(files);
    const CStr upperFilter = filter.upper();
    std::vector<CStr> folderNames;
    walkFolder(folder, [&](const CFolderEntry& e) {
        if (e.isFolder) {
            if (folders) folderNames.emplace_back(e.name);
        } else if (files && nameMatchesUpperFilter(e.name, e.length, upperFilter.text())) {
            files->add(CStr(e.name));
        }
        return true;
    });
    for (const CStr& name : folderNames) {
        if (onlyFoldersWithFiles) {
            // Stops at the first match, enters no link below and ends at a
            // fixed depth.
            bool found = false;
            folderContainsFiles(folder + name, upperFilter, &found);
            if (!found) continue;
        }
        folders->add(name);
    }
}
