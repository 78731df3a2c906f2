#pragma once
// The project root's named integer options ([options] of the settings file)
// and the library folder lists.

#include <cstdint>

#include "framework/base/base_object.h"

class CStrList;

// One entry of the root's option list; its name is the key.
class COption : public CBase {
public:
    int32_t kind = 2;  // integer
    int32_t value = 0;
    uint8_t persistent = 1;  // written back at exit
};

// Adds, for every line of the settings section that holds "=", the text
// before it to names and the text after it to folders (the other way round
// for a line whose key is a path and whose value is none, as the setup
// dialog writes them). Nothing found: the default pair for
// "ProjectFolders" ("projects"), "ClipFolders" ("clips") and
// "PresetFolders" ("presets"), whose folder is the first of
// <program folder>\<name> and <parent of the program folder>\<name> that
// exists; "SampleFolders" has no default.
void readLibraryFolders(const CStr& section, CStrList* names, CStrList* folders);
// Writes the line folder=name into the section (one line per folder).
void addLibraryFolder(const CStr& section, const CStr& folder, const CStr& name);
// Removes every line of the section whose key is the folder, ignoring case.
void removeLibraryFolder(const CStr& section, const CStr& folder);

// A folder line's key: the path, whose "=" (legal in a folder name) the key
// cannot hold, so each is written as "|", which no path can hold; lines
// written before read as they did.
CStr libraryFolderKey(const CStr& folder);
// The folder path (the key read back) and the display name of a folder
// line; false for a line without "=".
bool readLibraryFolderLine(const CStr& line, CStr* folder, CStr* name);
