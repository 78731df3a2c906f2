// Damaged zip archives: listed and extracted into a fresh folder with a
// small byte budget, and read through a stream into memory. Nothing may be
// written outside that folder (its parent is checked to hold only the
// archive and the folder afterwards).

#include <dirent.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "export/package_content.h"
#include "export/zip_archive.h"
#include "framework/base/mem_stream.h"

namespace {

std::string zipFuzzFolder() {
    static std::string folder;
    if (folder.empty()) {
        char tmpl[] = "/tmp/zip_fuzz_XXXXXX";
        if (!mkdtemp(tmpl)) abort();
        folder = std::string(tmpl) + "/";
    }
    return folder;
}

void zipFuzzRemove(const std::string& path) {
    if (DIR* d = opendir(path.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n == "." || n == "..") continue;
            zipFuzzRemove(path + "/" + n);
        }
        closedir(d);
        rmdir(path.c_str());
    } else {
        unlink(path.c_str());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1 << 16)) return 0;
    std::string top = zipFuzzFolder();
    std::string archive = top + "a.zip";
    FILE* f = fopen(archive.c_str(), "wb");
    if (!f) abort();
    fwrite(data, 1, size, f);
    fclose(f);
    std::string target = top + "t/";
    extractZipArchive(CStr(archive.c_str()), CStr(target.c_str()), 1 << 20, nullptr);
    if (CZipArchive* zip = openZipArchive(CStr(archive.c_str()))) {
        CZipEntryInfo count;
        getZipEntry(zip, -1, &count);
        for (int i = count.index - 1; i >= 0; --i) {
            CZipEntryInfo e;
            getZipEntry(zip, i, &e);
            getZipEntry(zip, i, &e);
        }
        closeZipArchive(zip);
    }
    // The same bytes read through a stream, as a held package is: its
    // content listed and every entry inflated into memory.
    CMemStream in;
    in.write(data, int(size));
    if (CZipArchive* zip = openZipArchive(&in)) {
        setZipByteBudget(zip, 1 << 20);
        CPackageContent content;
        listPackageContent(zip, CStr("scloud"), &content);
        CZipEntryInfo count;
        getZipEntry(zip, -1, &count);
        for (int i = 0; i < count.index; ++i) {
            CMemStream out;
            extractZipEntryTo(zip, i, &out);
        }
        closeZipArchive(zip);
    }
    if (DIR* d = opendir(top.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != ".." && n != "a.zip" && n != "t") abort();
        }
        closedir(d);
    }
    zipFuzzRemove(top + "t");
    return 0;
}
