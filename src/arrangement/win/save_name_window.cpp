/*
 * Runs a modal save window and hands the chosen path back through the same string that proposed
 * the name.
 */
#include "arrangement/win/save_name_window.h"

#include "engine/comp_panel.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/gui/file_window.h"
#include "sequencer/model/sequencer.h"

bool askSaveNameInWindow(CSequencer* seq, const CStr& title, const CStr& folder, const CStr& extension, CStr* path) {
    if (!seq || !path) return false;
    // The song view comes first, then the project's main window; with neither there is no owner
    // and the call fails.
    CWindow* owner = seq->editor ? static_cast<CWindow*>(seq->editor)
                                 : seq->project ? static_cast<CWindow*>(seq->project->mainWindow) : nullptr;
    if (!owner) return false;
    // A name with another extension is refused; an existing file is
    // replaced only after the question.
    CSaveFileWindow w(owner, title);
    w.iniPath = settingsFilePath();
    w.saveMode = 1;
    w.mustExist = false;
    w.setFilter(extension);
    if (!folder.isEmpty()) w.fillList(folder, true);
    w.setPath(*path, false);
    // Cancel returns before *path is written, so the proposed name survives.
    if (!w.runModal()) return false;
    *path = w.getPath();
    return !path->isEmpty();
}
