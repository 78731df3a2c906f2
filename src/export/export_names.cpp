/*
 * Builds export file names and probes for free ones through the caller's `exists`. Nothing is
 * created or reserved, so a path is free only as of the check.
 */
#include "export/export_names.h"

#include <cstdio>

#include "sequencer/playback/record_thread.h"

CStr exportFileStem(const char* prefix, int number, const CStr& name) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%02d_", number);
    // Only what Windows refuses in a name goes: "Rock'n'Roll" stays.
    return sanitizeFileName(CStr(prefix) + CStr(digits) + name, "");
}

CStr uniqueExportPath(const CStr& stem, const CStr& ext, const CStr& alsoExt, const CStr& folder,
                      CFileExistsFn exists) {
    const int n = folder.length();
    const CStr base = n > 0 && folder.text()[n - 1] == '/' ? folder : pathAddSlash(folder);
    // With "mix.wav" and "mix1.wav" taken, the third pass returns "mix2.wav". After 100000 taken
    // names the result is empty, which callers must check.
    for (int i = 0; i < 100000; i++) {
        const CStr name = i == 0 ? stem : stem + intToStr(i);
        const CStr path = base + name + ext;
        if (exists(path)) continue;
        if (!alsoExt.isEmpty() && exists(base + name + alsoExt)) continue;
        return path;
    }
    return CStr();
}

CStr exportPathStem(const CStr& path) {
    const char* t = path.text();
    // Stopping before index 0 keeps a bare ".wav" whole; "song.v2.wav" gives "song.v2".
    for (int i = path.length() - 1; i > 0; --i) {
        if (t[i] == '\\' || t[i] == '/') break;
        if (t[i] == '.') return path.mid(0, i);
    }
    return path;
}
