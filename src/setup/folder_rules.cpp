/*
 * Works out what a folder settings page shows and accepts: the project's place, its audio folder,
 * the temporary folder and the library folders of a category. The small rules keep no state and
 * answer straight from their arguments, the temporary folder's also from the disk. The library
 * list takes a longer path: the category code gives a section of the settings file, whose lines
 * are read, sorted without regard to case and cut down to their keys.
 */
#include "setup/folder_rules.h"

#include <algorithm>
#include <string>
#include <vector>

#include "editors/library_settings.h"
#include "engine/list_items.h"
#include "engine/path_checks.h"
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
    if (folderName.isEmpty() || !projectFileExists) return folderName;
    return pathAddSlash(pathFolder(projectPath)) + folderName;
}

CStr proposedAudioFolderName(const CStr& projectPath) {
    return pathChangeExt(pathFileName(projectPath), CStr()) + CStr("_audio");
}

// The blanks are dropped for the test only; a caller that takes the name has to trim it as well.
bool isAudioFolderNameAllowed(const CStr& name) { return isPlainFolderName(name.trim()); }

bool isTempFolderAllowed(const CStr& text) { return text.isEmpty() || isDirectory(text); }

namespace {

struct CBrowserCategory {
    const char* name;
    int32_t code;
};

// A row's index is the position both lookups below take, so moving a row changes the code that
// position gives.
const CBrowserCategory kBrowserCategoryList[kBrowserCategories] = {
    {"Projects", kLibraryProjects}, {"Plugins", kLibraryPlugins}, {"Presets", kLibraryPresets},
    {"Loops & clips", kLibraryClips}, {"Samples", kLibrarySamples},
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

// The order key of a line: upper-cased as the settings file's sorted lists
// do it (in the program's "C" locale only a to z change), without a call
// into the runtime per character.
std::string upperAscii(const CStr& text) {
    std::string s(text.text(), static_cast<size_t>(text.length()));
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

}  // namespace

const char* browserCategoryName(int position) {
    return position >= 0 && position < kBrowserCategories ? kBrowserCategoryList[position].name : "";
}

int32_t browserCategoryCode(int position) {
    return position >= 0 && position < kBrowserCategories ? kBrowserCategoryList[position].code : 0;
}

void libraryFolderRows(int32_t category, CStrList* rows) {
    const CStr section = libraryFolderSection(category);
    if (section.isEmpty()) return;
    CStrList lines;
    CIniFile(settingsFilePath()).readSection(section, &lines);
    // Sorted once rather than inserted in order, on keys that move without
    // copying: a section may hold thousands of lines.
    struct CKeyedLine {
        std::string upper;
        const CStr* line;
    };
    // The entries point into lines, which must stay alive and unchanged until the last row is
    // added.
    std::vector<CKeyedLine> keyed;
    keyed.reserve(static_cast<size_t>(lines.count()));
    for (CStrItem* item : listItems<CStrItem>(lines.list))
        if (item->text.find("=") >= 0) keyed.push_back({upperAscii(item->text), &item->text});
    // The whole line is the key, "=" included: C:\A B=1 comes before C:\A=1, as a blank sorts
    // before "=". Lines equal but for case keep the order they were read in.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const CKeyedLine& a, const CKeyedLine& b) { return a.upper < b.upper; });
    for (const CKeyedLine& k : keyed) rows->add(iniLineKey(*k.line));
}

CStr folderOwnName(const CStr& folder) {
    // A path made only of separators is stripped down to an empty text.
    CStr f = folder;
    while (f.length() > 0 && isSeparator(f.text()[f.length() - 1])) f = f.mid(0, f.length() - 1);
    return pathFileName(f);
}
