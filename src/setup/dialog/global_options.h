#pragma once
// The Global page's ten check-box rows: where each row's state lives and
// what changing it does besides storing it. Each row writes the settings
// file at once and keeps the project's option table in step with it: the
// table is written back over the file when the project root goes, and
// the program reads some of these keys from the table, others from the
// file.

#include "framework/base/str_list.h"

class CProject;

// The [options] section of the settings file, read once for a page build:
// every read of the file reads all of it, and it may be long.
class COptionLines {
public:
    COptionLines();
    // As the settings file reads it: the first line of that key (in any
    // case), the default when it is missing or no number.
    int value(const char* key, int def) const;

    CStrList lines;
};

constexpr int kGlobalRows = 10;

// What the dialog does after a row is stored.
enum CGlobalRowEffect {
    kRowStored = 0,
    kRowShowHints = 1,     // the GUI application's hint flag follows the row
    kRowRepaintAll = 2,    // every window is repainted
    kRowAfterRestart = 3,  // "Changes will take effect after restart"
    kRowPageTabs = 4,      // the main window shows its page tabs anew
};

// An option as the program holds it: the table's entry, else the settings
// file's value, without adding an entry the root would write back at exit.
int shownOption(CProject* project, const char* key, int def);

const char* globalRowText(int row);
// The [options] key of the row, which is also its option's name.
const char* globalRowKey(int row);
bool globalRowTicked(CProject* project, int row, const COptionLines& options);
bool globalRowTicked(CProject* project, int row);
// Stores the row's new state and sets the live flag it has; returns the
// effect left to the dialog.
CGlobalRowEffect storeGlobalRow(CProject* project, int row, bool ticked);
