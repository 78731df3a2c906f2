#pragma once
// The update run behind "Yes" on the update notice: the newest signed
// "razidazo" package later than this program's release is fetched, every
// file of it is staged beside its target in the program folder, then all
// are put in place (or none: a file that cannot be replaced puts back those
// already replaced), the updater's settings file is written and the updater
// is started without waiting for it.

#include "framework/base/str.h"
#include "framework/base/str_list.h"

class CWindow;
class CProject;

void runUpdate(CWindow* owner, CProject* project);

// Seams of the tests: the folder updated (empty: the program's own) and
// what starts the updater (null: runProcess).
struct CUpdateSeams {
    CStr programFolder;
    bool (*startProgram)(const CStr& path) = nullptr;
};
CUpdateSeams& updateSeams();

// Puts each staged file (staged[i]) over its target (targets[i]) with the
// old file kept aside until all are in place; false when one could not be
// replaced, with every target as it was.
bool replaceStagedFiles(const CStrList& staged, const CStrList& targets);
