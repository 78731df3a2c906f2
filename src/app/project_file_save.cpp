// GUI thread: saving and opening project files on disk.
#include "app/project_file.h"
#include "engine/audio_file.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"

bool saveProjectFile(CProject* project, CProjectFileHost* host, const CStr& path) {
    if (!project || !host || path.isEmpty()) return false;
    const CStr oldPath = project->projectPath;
    project->projectPath = path;
    CMemStream m;
    bool ok = writeProject(project, host, &m);
    // The whole file goes to a temporary file beside the target first; the
    // target is replaced only once every byte reached the disk.
    const CStr temp = path + CStr(".tmp");
    if (ok) ok = m.saveToFile(temp) && moveFileReplacing(temp, path);
    if (!ok) {
        if (fileExists(temp)) deleteFile(temp);
        project->projectPath = oldPath;
        // Nothing was saved: the project still differs from every file.
        project->modified = true;
        host->showMessage(CStr("There was an error writing the project. Free up some disk space then try again"),
                          CStr("Error"));
        return false;
    }
    project->modified = false;
    // The saved file names them now: closing the project must not remove a
    // copy the program made (a take, an outside editor's copy).
    for (CAudioFile* f : listItems<CAudioFile>(project->audioFiles))
        if (f->streamed) f->keepFile = 1;
    return true;
}

bool openProjectFile(CProject* project, CProjectFileHost* host, const CStr& path) {
    if (!project || !host) return false;
    CMemStream m;
    if (!m.loadFromFile(path)) return false;
    const CStr oldPath = project->projectPath;
    project->projectPath = path;
    if (!readProject(project, host, &m)) {
        project->projectPath = oldPath;
        return false;
    }
    return true;
}
