/*
 * Keeps library folder lists, recent lists and single values in the settings file. Library calls
 * first translate a category code into its section name through one table, and an unknown code
 * yields an empty section that makes them do nothing. Edits to a list read the section's lines,
 * build the new list in memory and then write the section again, so the order of lines is under
 * this code's control.
 */
#include "editing/library_settings.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/list_items.h"
#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"

namespace {

struct CCategory {
    int32_t code;
    const char* name;
    const char* section;
};

const CCategory kCategories[] = {
    {kLibraryProjects, "Projects", "ProjectFolders"}, {kLibrarySamples, "Samples", "SampleFolders"},
    {kLibraryPlugins, "Plugins", "VSTFolders"},       {kLibraryPresets, "Presets", "PresetFolders"},
    {kLibraryClips, "Clips", "ClipFolders"},
};

// Returns null for a code outside the table, which the callers turn into an empty string.
const CCategory* categoryOf(int32_t code) {
    for (const CCategory& c : kCategories)
        if (c.code == code) return &c;
    return nullptr;
}

}  // namespace

CStr libraryCategoryName(int32_t category) {
    const CCategory* c = categoryOf(category);
    return c ? CStr(c->name) : CStr();
}

CStr libraryFolderSection(int32_t category) {
    const CCategory* c = categoryOf(category);
    return c ? CStr(c->section) : CStr();
}

void writeSetting(const CStr& section, const CStr& key, const CStr& text) {
    CIniFile(settingsFilePath()).writeString(section, key, text);
}

void writeSettingInt(const CStr& section, const CStr& key, int32_t value) {
    CIniFile(settingsFilePath()).writeInt(section, key, value);
}

void deleteSetting(const CStr& section, const CStr& key) { CIniFile(settingsFilePath()).deleteKey(section, key); }

int32_t readSettingInt(const CStr& section, const CStr& key, int32_t def) {
    return CIniFile(settingsFilePath()).readInt(section, key, def);
}

void addLibraryFolder(int32_t category, const CStr& folder, const CStr& displayName) {
    const CStr section = libraryFolderSection(category);
    // The first argument is now a section name, so this calls the overload that takes a CStr, not
    // this function again.
    if (!section.isEmpty()) addLibraryFolder(section, folder, displayName);
}

void renameLibraryFolder(int32_t category, const CStr& folder, const CStr& displayName) {
    // Adding a folder that is already listed replaces its display name, so a rename needs no code
    // of its own.
    addLibraryFolder(category, folder, displayName);
}

void removeLibraryFolder(int32_t category, const CStr& folder) {
    const CStr section = libraryFolderSection(category);
    if (section.isEmpty()) return;
    CIniFile ini(settingsFilePath());
    CStrList lines;
    ini.readSection(section, &lines);
    const CStr wanted = folder.upper();
    // The remaining lines as key = value, in order (a line without "=" is
    // its own key and value, a key given twice keeps its last value); the
    // section is written once, at the end of the file, or goes when empty.
    std::vector<std::pair<CStr, CStr>> kept;
    std::unordered_map<std::string, size_t> keptAt;  // upper-cased key to its place
    for (CStrItem* item : listItems<CStrItem>(lines.list)) {
        const CStr& line = item->text;
        CStr listed;
        const bool pair = readLibraryFolderLine(line, &listed, nullptr);
        // Both sides are upper-cased, so the case of letters does not matter. Lines that do not
        // read as a folder entry are kept.
        if (pair && listed.upper() == wanted) continue;
        const CStr key = pair ? iniLineKey(line) : line;
        const CStr value = pair ? iniLineValue(line) : line;
        // The map offers the place the next pair would take. If the key is already known, the
        // earlier pair keeps its place and spelling and just takes the new value: a=1, b=2, A=3
        // becomes a=3, b=2.
        const auto at = keptAt.emplace(key.upper().text(), kept.size());
        if (at.second) kept.emplace_back(key, value);
        else kept[at.first->second].second = value;
    }
    CStrList newLines;
    for (const auto& k : kept) newLines.add(k.first + CStr("=") + k.second);
    ini.replaceSection(section, newLines);
}

bool hasVstFolders() {
    CStrList lines;
    CIniFile(settingsFilePath()).readSection(CStr("VSTFolders"), &lines);
    // Lines are trimmed first, so one holding nothing but blanks does not count as a folder.
    for (int i = 0; i < lines.count(); i++)
        if (!lines.getAt(i).trim().isEmpty()) return true;
    return false;
}

void addRecentItem(const CStr& section, const CStr& item, int limit) {
    // The file name: the text after the last backslash or slash.
    int cut = -1;
    // With no separator cut stays -1 and the whole item is the name. For "a/b.wav" cut is 1, and
    // the five characters from index 2 give "b.wav".
    for (int i = 0; i < item.length(); i++)
        if (item.text()[i] == '\\' || item.text()[i] == '/') cut = i;
    const CStr name = item.mid(cut + 1, item.length() - cut - 1);
    CIniFile ini(settingsFilePath());
    CStrList lines;
    ini.readSection(section, &lines);
    // Must follow the read, which needs the old lines. Deleting the section keeps old keys beyond
    // the new list's end from surviving.
    ini.deleteSection(section);
    CStrList values;
    values.add(name);
    bool dropped = false;
    for (int i = 0; i < lines.count(); i++) {
        const CStr value = iniLineValue(lines.getAt(i));
        // Only the first equal entry is dropped; the others keep their order behind the new one.
        if (!dropped && value == name) {
            dropped = true;
            continue;
        }
        values.add(value);
    }
    // Keys are numbered afresh from 0. Adding b to the list a, b, c with a limit of 3 writes b, a,
    // c; a limit of 0 leaves the section deleted.
    for (int i = 0; i < values.count() && i < limit; i++) ini.writeString(section, intToStr(i), values.getAt(i));
}
