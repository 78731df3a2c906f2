/*
 * Keeps the list of filemap files and the entries of the current one in step with the disk. A
 * change of map goes through select, which loads the file or clears the list; an edit changes the
 * list in memory first, then calls save to rewrite the file. A request to open a project is left
 * in openPath by selectProject. A program number from the audio thread waits in pendingProgram
 * until applyProgram turns it into such a request.
 */
#include "setup/file_map/file_map.h"

#include "engine/path_checks.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/file_system.h"
#include "framework/base/ini_file.h"
#include "setup/file_map/file_map_file.h"

CStr CFileMap::fileMapsFolder() { return pathAddSeparator(programFolder() + CStr("filemaps")); }

void CFileMap::start(const CStr& mapsFolder, const CStr& remembered) {
    folder = mapsFolder;
    CStrList found;
    if (isDirectory(folder)) listFolder(folder, CStr(), nullptr, &found, false);
    CListNode* n = nullptr;
    while (void* it = found.list.next(n)) {
        const CStr& file = static_cast<CStrItem*>(it)->text;
        // Full paths are kept, so folder must end in a separator: file names are joined to it as
        // they are.
        fileMaps.add(folder + file);
        // Uses select, not selectFileMap, so starting up never writes the remembered name back to
        // the settings.
        if (pathChangeExt(file, CStr()) == remembered) select(fileMaps.count() - 1);
    }
}

void CFileMap::select(int i) {
    currentFileMap = i;
    const CStr path = fileMaps.getAt(i);
    if (!path.isEmpty() && fileExists(path)) {
        loadFile(path);
        // loadFile returns nothing; the path it sets on success is what tells a loaded map from a
        // failed one.
        if (fileMapPath == path) return;
    }
    projects.clear();
    fileMapPath = CStr();
    fileIsMap = false;
}

void CFileMap::loadFile(const CStr& path) {
    if (!fileExists(path) || isDirectory(path)) return;
    bool isMap = false;
    if (!loadFileMap(path, &projects, &isMap)) return;
    fileMapPath = path;
    fileIsMap = isMap;
}

bool CFileMap::save() {
    if (fileMapPath.isEmpty() || !fileIsMap || !fileExists(fileMapPath)) return false;
    return saveFileMap(fileMapPath, projects);
}

CStr CFileMap::getFileMapName(int i) const {
    // With no current map i stays -1 and the range check below gives the empty name.
    if (i == -1) i = currentFileMap;
    if (i < 0 || i >= fileMaps.count()) return CStr();
    return pathChangeExt(pathFileName(fileMaps.getAt(i)), CStr());
}

CStr CFileMap::getProject(int i) const { return projects.getAt(i); }

void CFileMap::selectProject(int i, bool open) {
    if (i < 0 || i >= projects.count()) return;
    selectedProject = i;
    if (!open) return;
    const CStr path = projects.getAt(i);
    if (!path.isEmpty() && fileExists(path)) openPath = path;
}

void CFileMap::selectFileMap(int i) {
    select(i);
    CIniFile ini(settingsFilePath());
    // Written after select, because the name is looked up through the new currentFileMap.
    ini.writeString(CStr("file mapper"), CStr("map"), getFileMapName(-1));
}

bool CFileMap::addProject(const CStr& path) {
    if (!editable()) return false;
    projects.add(path);
    // The result of save is not passed on: with no current file the entry still joins the list in
    // memory and the edit counts as made.
    save();
    return true;
}

bool CFileMap::appendAndSelect(const CStr& path) {
    if (!editable()) return false;
    projects.add(path);
    selectedProject = projects.count() - 1;
    save();
    return true;
}

bool CFileMap::removeProject(int row) {
    if (!editable() || row < 0 || row >= projects.count()) return false;
    projects.removeAt(row);
    save();
    return true;
}

bool CFileMap::moveUp(int row) {
    if (!editable() || row <= 0 || row >= projects.count()) return false;
    projects.list.swap(row, row - 1);
    // The selection goes up with the entry; at 0 selectProject ignores the -1 and it stays.
    selectProject(selectedProject - 1, false);
    save();
    return true;
}

bool CFileMap::moveDown(int row) {
    if (!editable() || row < 0 || row >= projects.count() - 1) return false;
    projects.list.swap(row, row + 1);
    selectProject(selectedProject + 1, false);
    save();
    return true;
}

CNewFileMapResult CFileMap::newFileMap(const CStr& typedName) {
    // The name is joined to the folder: a separator, "..", a drive or a
    // device name would write somewhere else.
    if (!isPlainFolderName(typedName)) return newFileMapBadName;
    if (!isDirectory(folder)) makeFolder(folder);
    if (!isDirectory(folder)) return newFileMapNoFolder;
    const CStr path = folder + typedName + CStr(fileMapExtension);
    // Another map's file (any case) would be overwritten.
    if (fileExists(path)) return newFileMapExists;
    // The file has to exist before it is selected: select clears the path of a missing file, and
    // save writes only to one that exists.
    CIniFile ini(path);
    ini.writeString(CStr("map"), CStr("test"), CStr("test"));
    if (!fileExists(path)) return newFileMapNotWritten;
    fileMaps.add(path);
    selectFileMap(fileMaps.count() - 1);
    return newFileMapMade;
}

bool CFileMap::deleteCurrentFileMap() {
    int i = currentFileMap;
    if (i < 0 || i >= fileMaps.count()) return false;
    const CStr path = fileMaps.getAt(i);
    if (fileExists(path)) deleteFile(path);
    fileMaps.removeAt(i);
    // Of three maps, deleting the last (2) leaves two, so i becomes 1; deleting the first keeps i
    // at 0, now the map that followed it.
    if (i > 0 && i >= fileMaps.count()) i -= 1;
    selectFileMap(fileMaps.count() == 0 ? -1 : i);
    return true;
}

void CFileMap::postProgram(int program) {
    if (listening.load(std::memory_order_acquire)) pendingProgram.store(program, std::memory_order_release);
}

bool CFileMap::applyProgram() {
    // Reading and resetting are one atomic step, so a program posted meanwhile is either taken
    // here or left for the next call.
    const int32_t program = pendingProgram.exchange(-1, std::memory_order_acq_rel);
    if (program < 0) return false;
    selectProject(program, true);
    return true;
}

namespace {
// Audio thread: one atomic store.
void postFileMapProgram(CProject* project, int program) {
    if (CFileMap* map = projectFileMap(project)) map->postProgram(program);
}
}  // namespace

CFileMap* attachFileMap(CProject* project, const CStr& mapsFolder) {
    // A second call returns the map already attached and ignores mapsFolder.
    if (CFileMap* map = projectFileMap(project)) return map;
    CFileMap* map = new CFileMap;
    CIniFile ini(settingsFilePath());
    map->start(mapsFolder, ini.readString(CStr("file mapper"), CStr("map"), CStr()));
    project->fileMap = map;
    project->fileMapProgramHook = postFileMapProgram;
    return map;
}

CFileMap* projectFileMap(CProject* project) { return project ? static_cast<CFileMap*>(project->fileMap) : nullptr; }
