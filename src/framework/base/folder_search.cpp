// Folder paths and the walk down a folder tree (pure: the listing itself is
// the platform's).
#include "framework/base/file_system.h"

namespace {

void searchForFiles(const CStr& folder, const CStr& filter, bool* found, int depth) {
    const CStr dir = pathAddSeparator(folder);
    CStrList folders, files;
    listFolder(dir, filter, &folders, &files, false);
    if (files.count() > 0) {
        *found = true;
        return;
    }
    if (depth >= kMaxFolderWalkDepth) return;
    for (int i = 0; i < folders.count() && !*found; ++i) {
        const CStr sub = dir + folders.getAt(i);
        if (!isLinkedPath(sub)) searchForFiles(sub, filter, found, depth + 1);
    }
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
    if (!*found) searchForFiles(folder, filter, found, 0);
}
