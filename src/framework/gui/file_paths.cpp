#include "framework/gui/file_paths.h"

#include "framework/base/str_list.h"

void pathSegments(const CStr& folder, CStrList* labels, CStrList* paths) {
    CStr rest = folder;
    CStr built;
    while (!rest.isEmpty()) {
        int p = rest.find("\\");
        CStr segment;
        if (p < 0) {
            segment = rest.trim();
            rest = CStr();
        } else {
            segment = p > 0 ? rest.mid(0, p) : CStr("\\");
            rest = rest.mid(p + 1, -1);
        }
        built = pathAddSlash(built) + segment;
        labels->add(segment);
        paths->add(built);
    }
}

bool isAbsolutePath(const CStr& path) {
    const char* t = path.text();
    return t[0] == '\\' || (t[0] != 0 && t[1] == ':');
}

CStr chosenFilePath(const CStr& typed, const CStr& folder, const CStr& filter) {
    CStr n = typed.trim();
    // Relative names, with or without sub-folders, lie in the shown folder,
    // never in the process's working folder.
    if (!isAbsolutePath(n)) n = pathAddSlash(folder) + n;
    // Only the file name decides whether an extension is there: a dot in a
    // folder name does not count.
    if (!filter.isEmpty() && pathFileName(n).find(".") < 0) n = n + filter;
    return n;
}

bool sameFolder(const CStr& a, const CStr& b) { return pathAddSlash(a).upper() == pathAddSlash(b).upper(); }
