#pragma once
// The file mapper's document: the filemap files of the program's "filemaps"
// folder, the current one's list of project paths, the selected entry and
// the project to open next. It never opens a project itself: the main
// window's idle takes projectToOpen and makes the ordinary request.
//
// Threads: everything runs on the GUI thread except postProgram, which the
// audio thread calls for a program change; it only stores the number in
// one atomic word, and the GUI idle applies it (applyProgram).

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/str_list.h"

class CProject;

// What "New..." made of a typed name.
enum CNewFileMapResult {
    newFileMapMade = 0,
    newFileMapBadName = 1,   // not a plain file name: it would be written elsewhere
    newFileMapExists = 2,    // a filemap of that name is there already
    newFileMapNoFolder = 3,  // the filemaps folder could not be made
    newFileMapNotWritten = 4,
};

class CFileMap : public CBase {
public:
    CFileMap() = default;
    ~CFileMap() override = default;
    CFileMap(const CFileMap&) = delete;
    CFileMap& operator=(const CFileMap&) = delete;

    // The program folder's "filemaps" folder, with one trailing separator.
    static CStr fileMapsFolder();
    // Start-up: every file of the folder (hidden ones aside), in listing
    // order; each whose name without extension equals remembered (case
    // counts) is selected in turn, so the last of them stays current.
    void start(const CStr& folder, const CStr& remembered);

    // Makes filemap i current and loads it. A file that is gone, or an index
    // out of range, leaves no current file: an empty list, no path (so
    // nothing is written into the previous map's file).
    void select(int i);
    // When the file can be read: it becomes the current file and its
    // entries the list; otherwise nothing changes.
    void loadFile(const CStr& path);
    // Writes the list to the current file while that file exists and read
    // as a filemap (loadFileMap): the folder may hold the user's other files.
    bool save();
    // False while the current file is no filemap: the edits below then
    // change nothing, in the list or the file.
    bool editable() const { return fileMapPath.isEmpty() || fileIsMap; }
    // The file name of filemap i without folder and extension; -1 the
    // current one; "" out of range.
    CStr getFileMapName(int i) const;
    CStr getProject(int i) const;
    int projectCount() const { return projects.count(); }
    // In range: the entry is selected and, with open, becomes the project
    // to open next when its file exists. Out of range: nothing.
    void selectProject(int i, bool open);
    CStr projectToOpen() const { return openPath; }
    void clearProjectToOpen() { openPath = CStr(); }

    // The window's edits.
    // select (i), then [file mapper] map = the current name in the settings file.
    void selectFileMap(int i);
    // Appends and writes the file (a dropped project).
    bool addProject(const CStr& path);
    // Appends, selects the new entry and writes (the "Add" button).
    bool appendAndSelect(const CStr& path);
    // Each false when nothing changed (row out of range, first or last row,
    // or the current file is no filemap).
    bool removeProject(int row);
    bool moveUp(int row);
    bool moveDown(int row);
    // A new filemap named by the user in the folder given at start: the
    // name must be a plain file name; the folder is made when missing; the
    // new file holds a placeholder INI section until its first save (it
    // reads as an empty list) and becomes current.
    CNewFileMapResult newFileMap(const CStr& typedName);
    // Deletes the current filemap's file and entry; the one before it
    // becomes current when it was the last, none when none is left.
    bool deleteCurrentFileMap();

    // Program changes (audio thread): stored only while listening (the
    // window exists and is shown), the latest one wins.
    void postProgram(int program);
    // GUI idle: the stored program selects its entry to open; true when
    // one was stored (whether or not it was in range).
    bool applyProgram();
    std::atomic<int32_t> pendingProgram{-1};
    std::atomic<bool> listening{false};

    CStrList projects;
    CStr fileMapPath;
    bool fileIsMap = false;  // the current file read as a filemap
    CStrList fileMaps;
    int32_t currentFileMap = -1;
    CStr openPath;
    int32_t selectedProject = 0;
    CStr folder;  // where start found the files and where new ones go
};

// The project's file map: made at start-up from the folder and [file
// mapper] map, owned by the project, with the project's program-change
// hook pointing at its postProgram. Call before the audio device starts.
CFileMap* attachFileMap(CProject* project, const CStr& folder);
// The project's file map, or null before attachFileMap.
CFileMap* projectFileMap(CProject* project);
