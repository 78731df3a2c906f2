/*
 * Boils an archive's entries down to a flat list of file names with the entry index of each. The
 * first pass reads all entries and finds out whether a folder is named like the package; only then
 * can the second pick files, since that folder may come after files at the top. The lists names
 * and entries run in parallel and must grow together.
 */
#include "export/package_content.h"

#include <cstring>

#include "export/zip_archive.h"
#include "export/zip_names.h"

namespace {

bool contentSep(char c) { return c == '\\' || c == '/'; }

// The length of the first part of the name, up to its first separator.
int contentFirstPart(const char* t) {
    // Without a separator this ends at the closing zero, so callers test t[n] to tell a folder
    // part from a bare name.
    int n = 0;
    while (t[n] && !contentSep(t[n])) ++n;
    return n;
}

bool contentSameName(const CStr& a, const CStr& b) {
    if (a.length() != b.length()) return false;
    for (const char *p = a.text(), *q = b.text(); *p; ++p, ++q) {
        char x = *p, y = *q;
        if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        if (y >= 'a' && y <= 'z') y = char(y - 'a' + 'A');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int32_t listPackageContent(CZipArchive* zip, const CStr& packageName, CPackageContent* content) {
    // Filling starts only after the first pass has succeeded, so an error return leaves both lists
    // empty.
    content->names.clear();
    content->entries.clear();
    CZipEntryInfo count;
    int32_t r = getZipEntry(zip, -1, &count);
    if (r != kZipOk) return r;
    std::vector<CZipEntryInfo> all;
    // A folder named exactly like the package makes its files the content.
    bool inFolder = false;
    for (int i = 0; i < count.index; ++i) {
        CZipEntryInfo e;
        r = getZipEntry(zip, i, &e);
        if (r != kZipOk) return r;
        if (e.nameRefused) return kZipUnsafeName;
        const char* t = e.name.text();
        int first = contentFirstPart(t);
        if (t[first] && first == packageName.length() && std::strncmp(t, packageName.text(), size_t(first)) == 0)
            inFolder = true;
        all.push_back(e);
    }
    for (const CZipEntryInfo& e : all) {
        if (e.attributes & kZipFolder) continue;
        const char* t = e.name.text();
        if (inFolder) {
            int first = contentFirstPart(t);
            if (!t[first] || first != packageName.length() || std::strncmp(t, packageName.text(), size_t(first)) != 0)
                continue;
            // For "scloud/a.dll" first is 6, and skipping 7 characters leaves "a.dll".
            t += first + 1;
            while (contentSep(*t)) ++t;
        }
        if (!*t || t[contentFirstPart(t)]) continue;  // in a folder below
        CStr name(t);
        int same = -1;
        for (int k = 0; k < content->names.count() && same < 0; ++k)
            if (contentSameName(content->names.getAt(k), name)) same = k;
        // The first spelling and place stay and only the index changes: "A.dll" in entry 1 and
        // "a.dll" in entry 4 give "A.dll" with 4.
        if (same >= 0)
            content->entries[size_t(same)] = e.index;
        else {
            content->names.add(name);
            content->entries.push_back(e.index);
        }
    }
    return kZipOk;
}
