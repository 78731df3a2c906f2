#pragma once
// The update run behind "Yes" on the update notice: the newest signed
// "razidazo" package later than this program's release is fetched, every
// file of it is unpacked from the held package into a held file beside its
// target in the program folder, then all are put in place (or none: a file
// that cannot be replaced puts back those already replaced), the updater's
// settings file is written and the updater is started without waiting for
// it. The files stay held (no one else can change, rename or delete them)
// from the check of their bytes until the updater has been started.

#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CWindow;
class CProject;

void runUpdate(CWindow* owner, CProject* project);

// Seams of the tests: the folder updated (empty: the program's own), what
// starts the updater (null: runProcess), and a call where the run has
// checked the files it is about to use, with their paths: the staged files
// before they are moved in, then the installed ones before the updater
// starts (e.g. to try to swap them).
struct CUpdateSeams {
    CStr programFolder;
    bool (*startProgram)(const CStr& path) = nullptr;
    void (*checked)(const CStrList& paths) = nullptr;
};
CUpdateSeams& updateSeams();
