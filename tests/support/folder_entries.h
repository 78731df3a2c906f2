#pragma once
// Counting what a folder holds, for tests that check nothing was written.

#include <string>

#include "framework/base/file_system.h"

// How many entries (files and folders) the folder, ending in its separator,
// holds.
inline int testFolderEntryCount(const std::string& folder) {
    int n = 0;
    walkFolder(CStr(folder.c_str()), [&n](const CFolderEntry&) {
        ++n;
        return true;
    });
    return n;
}
