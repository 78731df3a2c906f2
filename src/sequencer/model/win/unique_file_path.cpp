/*
 * Supplies the disk check to the four-argument uniqueFilePath, so callers need not pass one.
 */
#include "framework/base/file_system.h"
#include "sequencer/model/file_names.h"

namespace {
bool onDisk(const CStr& path) { return fileExists(path); }
}  // namespace

CStr uniqueFilePath(const CStr& name, const CStr& extension, const CStr& folder) {
    return uniqueFilePath(name, extension, folder, &onDisk);
}
