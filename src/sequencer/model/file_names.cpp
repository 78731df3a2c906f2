#include "file_names.h"

#include "framework/base/block_stream.h"
#include "framework/base/file_stream.h"

CStr uniqueFilePath(const CStr& name, const CStr& extension, const CStr& folder, CFileExistsFn exists) {
    CStr base = folder;
    int n = base.length();
    if (n == 0 || base.text()[n - 1] != '\\') base = base + "\\";
    CStr path = base + name + extension;
    // The counter ends: a folder cannot hold 2^31 files of one name.
    for (int i = 1; exists(path) && i < INT32_MAX; i++) path = base + name + intToStr(i) + extension;
    return path;
}

int32_t readFileType(const CStr& path) {
    CFileStream f(path, 0);
    if (!f.isOpen()) return -1;
    CBlockReader r(&f);
    while (r.next()) {
        // The first one answers; one without a whole number in it is damaged.
        if (r.name == "filetype") return r.payloadEnd() - r.payloadStart >= 4 ? f.readInt() : -1;
        r.skip();
    }
    return -1;
}
