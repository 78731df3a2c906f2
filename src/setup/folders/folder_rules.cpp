/*
 * Holds the rules behind the project and library folder fields: the texts shown, the names and
 * folders accepted, and the list of folders in a library category. Most are single expressions
 * without state. The list is built in steps: the category's section is read from the settings
 * file, pointers to its usable lines are sorted with linePrecedes, and each line is then parsed
 * into the folder that becomes a row.
 */
#include "setup/folders/folder_rules.h"

#include <algorithm>
#include <vector>

#include "editing/library_settings.h"
#include "engine/list_items.h"
#include "engine/path_checks.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"

const char* const audioFolderNameRefusedText =
    "The audio folder needs a plain folder name: no \\, /, :, .., wildcards or device names such as CON";

CStr projectLocationText(const CStr& projectPath) {
    return projectPath.isEmpty() ? CStr("Project not saved") : projectPath;
}

CStr audioFolderText(const CStr& projectPath, const CStr& folderName, bool projectFileExists) {
    // Until the project file exists there is no folder to join to, so the bare name is shown.
    if (folderName.isEmpty() || !projectFileExists) return folderName;
    return pathAddSlash(pathFolder(projectPath)) + folderName;
}

CStr proposedAudioFolderName(const CStr& projectPath) {
    return pathChangeExt(pathFileName(projectPath), CStr()) + CStr("_audio");
}

bool isAudioFolderNameAllowed(const CStr& name) { return isPlainFolderName(name.trim()); }

bool isTempFolderAllowed(const CStr& text) { return text.isEmpty() || isDirectory(text); }

namespace {

struct CBrowserCategory {
    const char* name;
    int32_t code;
};

const CBrowserCategory kBrowserCategoryList[kBrowserCategories] = {
    {"Projects", kLibraryProjects}, {"Plugins", kLibraryPlugins}, {"Presets", kLibraryPresets},
    {"Loops & clips", kLibraryClips}, {"Samples", kLibrarySamples},
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The order of the lines: upper-cased as the settings file's sorted lists
// do it (in the program's "C" locale only a to z change), compared in
// place rather than on upper-cased copies.
char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A strict order, as the sort needs: equal lines give false both ways. For "ab" and "ABC" the loop
// stops at the end of "ab", and 0 < 'C' puts the shorter line first.
bool linePrecedes(const CStr* a, const CStr* b) {
    const char* p = a->text();
    const char* q = b->text();
    while (*p && upperAscii(*p) == upperAscii(*q)) ++p, ++q;
    // Compared as unsigned, so bytes from 128 up sort after the ASCII letters whether or not char
    // is signed.
    return static_cast<unsigned char>(upperAscii(*p)) < static_cast<unsigned char>(upperAscii(*q));
}

}  // namespace

const char* browserCategoryName(int position) {
    return position >= 0 && position < kBrowserCategories ? kBrowserCategoryList[position].name : "";
}

int32_t browserCategoryCode(int position) {
    return position >= 0 && position < kBrowserCategories ? kBrowserCategoryList[position].code : 0;
}

// Rows are appended; what the list already holds stays, and a category without a section adds
// nothing.
void libraryFolderRows(int32_t category, CStrList* rows) {
    const CStr section = libraryFolderSection(category);
    if (section.isEmpty()) return;
    CStrList lines;
    CIniFile(settingsFilePath()).readSection(section, &lines);
    // Sorted once rather than inserted in order: a section may hold
    // thousands of lines.
    std::vector<const CStr*> keyed;
    keyed.reserve(static_cast<size_t>(lines.count()));
    for (CStrItem* item : listItems<CStrItem>(lines.list))
        if (item->text.find("=") >= 0) keyed.push_back(&item->text);
    // Only pointers move, so lines must outlive the loop below. Being stable, the sort leaves
    // lines that differ only in case in their read order.
    std::stable_sort(keyed.begin(), keyed.end(), linePrecedes);
    for (const CStr* line : keyed) {
        // Declared inside the loop so that no line starts with the folder of the one before.
        CStr folder;
        readLibraryFolderLine(*line, &folder, nullptr);
        rows->add(folder);
    }
}

CStr folderOwnName(const CStr& folder) {
    CStr f = folder;
    while (f.length() > 0 && isSeparator(f.text()[f.length() - 1])) f = f.mid(0, f.length() - 1);
    return pathFileName(f);
}
