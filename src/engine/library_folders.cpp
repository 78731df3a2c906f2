// The library folder lists of the settings file: lines of name=folder, or
// folder=name as the setup dialog and the browser write them.
#include <cstring>
#include <string>

#include "engine/project_options.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"

namespace {

// Either slash at the end of the folder counts as a separator, so none is doubled.
CStr joinFolder(const CStr& folder, const char* name) {
    const int n = folder.length();
    if (n > 0 && (folder.text()[n - 1] == '\\' || folder.text()[n - 1] == '/')) return folder + CStr(name);
    return folder + CStr("\\") + CStr(name);
}

bool looksLikePath(const CStr& s) { return s.find("\\") >= 0 || s.find("/") >= 0 || s.find(":") >= 0; }

CStr replaced(const CStr& text, char from, char to) {
    if (!std::strchr(text.text(), from)) return text;
    std::string s(text.text());
    for (char& c : s)
        if (c == from) c = to;
    return CStr(s.c_str());
}

}  // namespace

// The folder stands left of the equals sign, where one of its own would end the key early: C:\a=b
// is stored as C:\a|b. Windows allows no | in file names, so the way back is unambiguous.
CStr libraryFolderKey(const CStr& folder) { return replaced(folder, '=', '|'); }

// Takes the left side as the folder whichever way round the line is; readLibraryFolders sorts out
// the sides itself. Either output may be null.
bool readLibraryFolderLine(const CStr& line, CStr* folder, CStr* name) {
    if (line.find("=") < 0) return false;
    if (folder) *folder = replaced(iniLineKey(line), '|', '=');
    if (name) *name = iniLineValue(line);
    return true;
}

void readLibraryFolders(const CStr& section, CStrList* names, CStrList* folders) {
    if (!names || !folders) return;
    CIniFile ini(settingsFilePath());
    CStrList lines;
    ini.readSection(section, &lines);
    bool found = false;
    for (int i = 0; i < lines.count(); ++i) {
        const CStr line = lines.getAt(i);
        CStr path, value;
        if (!readLibraryFolderLine(line, &path, &value)) continue;
        const CStr key = iniLineKey(line);
        // Whichever side is a path is the folder.
        const bool swapped = looksLikePath(key) && !looksLikePath(value);
        // For "Songs=D:\Music" the key is no path, so it is the name. For "D:\Music=Songs" the
        // sides are swapped, and the folder comes from path, where | is already turned back. If
        // both sides or neither look like a path, the line is read as name=folder.
        names->add(swapped ? value : key);
        folders->add(swapped ? path : value);
        found = true;
    }
    // The default folder is looked for only when the section gave no usable line.
    if (found) return;
    const char* name = nullptr;
    if (section.upper() == "PROJECTFOLDERS")
        name = "projects";
    else if (section.upper() == "CLIPFOLDERS")
        name = "clips";
    else if (section.upper() == "PRESETFOLDERS")
        name = "presets";
    if (!name) return;
    const CStr program = programFolder();
    const CStr parent = parentFolder(program);
    // An empty parent must not be joined: the result would be \projects, a folder at the root of
    // the current drive.
    CStr candidates[2] = {joinFolder(program, name), parent.isEmpty() ? CStr() : joinFolder(parent, name)};
    for (const CStr& c : candidates)
        if (!c.isEmpty() && isDirectory(c)) {
            names->add(CStr(name));
            folders->add(c);
            return;
        }
}

void addLibraryFolder(const CStr& section, const CStr& folder, const CStr& name) {
    if (folder.isEmpty()) return;
    // The folder is the key here, so one folder cannot be held under two names by this call.
    CIniFile(settingsFilePath()).writeString(section, libraryFolderKey(folder), name);
}

void removeLibraryFolder(const CStr& section, const CStr& folder) {
    CIniFile ini(settingsFilePath());
    CStrList lines;
    ini.readSection(section, &lines);
    const CStr wanted = folder.upper();
    for (int i = 0; i < lines.count(); ++i) {
        CStr listed;
        // The match ignores case, but the key is deleted as the line spells it, with any | still
        // in place. The lines were read beforehand, so deleting does not shift the index.
        if (readLibraryFolderLine(lines.getAt(i), &listed, nullptr) && listed.upper() == wanted)
            ini.deleteKey(section, iniLineKey(lines.getAt(i)));
    }
}
