#include "setup/dialog/global_options.h"

#include "editing/library_settings.h"
#include "engine/project.h"
#include "engine/list_items.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "sequencer/files/song_blocks.h"

namespace {

// Where a row is read: the settings file (the random colour's flag is the
// table's entry besides), the option table (the file's value while the
// table has no such entry), or the spectrum flag.
enum CRowSource { kFromFile, kFromFileTableFlag, kFromTable, kFromSpectrum };

struct CGlobalRow {
    const char* text;
    const char* key;
    int def;  // when neither the table nor the file has it
    CRowSource source;
    CGlobalRowEffect effect;
};

const CGlobalRow kRows[kGlobalRows] = {
    {"Save pos/size of main window", "savePosAndSize", 0, kFromFile, kRowStored},
    {"Prompt for Save changes", "savePrompt", 1, kFromFile, kRowStored},
    {"Random track color", "rndTrackCol", 1, kFromFileTableFlag, kRowStored},
    {"Show frequency bands in main toolbar", "dft", 1, kFromSpectrum, kRowStored},
    // The toolbar's hints start from the table's entry, which the main
    // window reads from the file: shown from there, the row tells what the
    // program does.
    {"Show hint in toolbar", "showHint", 1, kFromTable, kRowShowHints},
    {"Outline part color", "part-outline", 0, kFromTable, kRowRepaintAll},
    {"Check for updates automatically", "check-updates", 1, kFromTable, kRowStored},
    {"Always show modular tab", "modular-tab-always-show", 0, kFromTable, kRowPageTabs},
    {"Invert mouse wheel zoom", "invert-mouse-wheel-zoom", 0, kFromTable, kRowStored},
    {"Show Edtor Tabs in main menu", "editor-tabs-menu", 0, kFromTable, kRowAfterRestart},
};

const CStr kOptions("options");

}  // namespace

const char* globalRowText(int row) { return row >= 0 && row < kGlobalRows ? kRows[row].text : ""; }

const char* globalRowKey(int row) { return row >= 0 && row < kGlobalRows ? kRows[row].key : ""; }

COptionLines::COptionLines() { CIniFile(settingsFilePath()).readSection(kOptions, &lines); }

int COptionLines::value(const char* key, int def) const {
    const CStr upper = CStr(key).upper();
    for (CStrItem* item : listItems<CStrItem>(lines.list))
        if (iniLineKey(item->text).upper() == upper) return strToIntDef(iniLineValue(item->text), def);
    return def;
}

int shownOption(CProject* project, const char* key, int def) {
    if (const COption* o = project ? findNamedValue(&project->options, CStr(key)) : nullptr)
        if (o->kind == 2) return o->value;
    return readSettingInt(kOptions, CStr(key), def);
}

bool globalRowTicked(CProject* project, int row) { return globalRowTicked(project, row, COptionLines()); }

bool globalRowTicked(CProject* project, int row, const COptionLines& options) {
    if (row < 0 || row >= kGlobalRows || !project) return false;
    const CGlobalRow& r = kRows[row];
    if (r.source == kFromSpectrum) return project->spectrumEnabled;
    if (r.source == kFromTable) {
        // Looked up, not read: reading would add an entry the root writes
        // back at exit although nothing changed.
        if (const COption* o = findNamedValue(&project->options, CStr(r.key))) return o->kind == 2 && o->value == 1;
    }
    return options.value(r.key, r.def) == 1;
}

CGlobalRowEffect storeGlobalRow(CProject* project, int row, bool ticked) {
    if (row < 0 || row >= kGlobalRows || !project) return kRowStored;
    const CGlobalRow& r = kRows[row];
    const int value = ticked ? 1 : 0;
    writeSettingInt(kOptions, CStr(r.key), value);
    // A key the program reads from the file is set in the table too when
    // the table holds it, or the root's write-back at exit would undo the
    // change; the random colour is the table's flag.
    if (r.source != kFromFile || findNamedValue(&project->options, CStr(r.key)))
        project->setOption(r.key, value);
    if (r.source == kFromSpectrum) project->spectrumEnabled = ticked;
    return r.effect;
}
