// The native builds' stand-ins for the file calls that pure code makes.
#include <cstdio>

#include "framework/base/file_system.h"

bool moveFileReplacing(const CStr& source, const CStr& target) {
    return std::rename(source.text(), target.text()) == 0;
}

bool deleteFile(const CStr& path) { return std::remove(path.text()) == 0; }
