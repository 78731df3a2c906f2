// The native builds' folder listing and path canonicalisation, for the pure
// code that searches folders (the plug-in folders) and its tests.
#include <dirent.h>
#include <sys/stat.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "framework/base/file_system.h"

bool walkFolder(const CStr& folder, CFolderVisitor visit, void* context) {
    DIR* d = opendir(folder.isEmpty() ? "." : folder.text());
    if (!d) return false;
    while (dirent* e = readdir(d)) {
        // Names starting with a dot are the hidden ones here (and "." "..").
        if (e->d_name[0] == '.') continue;
        // No file id: what readdir gives need not be what stat gives.
        CFolderEntry entry = {e->d_name, static_cast<int>(strlen(e->d_name)), e->d_type == DT_DIR,
                              e->d_type == DT_LNK, 0};
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            // A link counts as what it leads to, as stat sees it.
            const CStr path = folder + CStr(e->d_name);
            struct stat st;
            if (e->d_type == DT_UNKNOWN) entry.isLink = lstat(path.text(), &st) == 0 && S_ISLNK(st.st_mode);
            entry.isFolder = stat(path.text(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (!visit(context, entry)) break;
    }
    closedir(d);
    return true;
}

CStr canonicalPath(const CStr& path) {
    if (path.isEmpty()) return path;
    char* full = realpath(path.text(), nullptr);
    if (!full) return path;
    CStr result(full);
    std::free(full);
    return result;
}
