#include "app/win/main_window_midi.h"

#include "app/main_bar_rules.h"
#include "app/main_window.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "framework/base/safe_save.h"
#include "framework/gui/file_window.h"
#include "sequencer/files/midi_file.h"
#include "sequencer/model/sequencer.h"

namespace {

// MIDI files have windows of their own: the project's open and save
// windows list and write ".qv" files only.
const char* const kMidiExtension = ".mid";

CStr askMidiFileToOpen(CWindow* owner, const CStr& folder) {
    CFileWindow w(owner, CStr("Open"));
    w.iniPath = settingsFilePath();
    w.setFilter(CStr(kMidiExtension));
    if (!folder.isEmpty()) w.fillList(folder, true);
    return w.runModal() ? w.getPath() : CStr();
}

// A name with another extension is refused and an existing file is only
// replaced after the question, so the project file is never written over.
CStr askMidiFileToSave(CWindow* owner, const CStr& folder, const CStr& name) {
    CSaveFileWindow w(owner, CStr("Save as"));
    w.iniPath = settingsFilePath();
    w.saveMode = 1;
    w.mustExist = false;
    w.setFilter(CStr(kMidiExtension));
    if (!folder.isEmpty()) w.fillList(folder, true);
    w.setPath(name, false);
    return w.runModal() ? w.getPath() : CStr();
}

}  // namespace

// Both work with the project's sequencer: without one there is no song to
// read into or write out, and nothing happens.
void importMidiFileCommand(CMainWindow* w) {
    CSequencer* seq = songOf(w->project);
    if (!seq) return;
    const CStr path = askMidiFileToOpen(w, w->fileWindowStart());
    if (path.isEmpty()) return;
    CUndoAction* step = w->project->beginUndoStep(CStr("Import"), seq, 0x10);
    seq->importMidiFile(nullptr, path, step, 0);
    w->project->commitUndoStep(step, false);
}

void exportMidiFileCommand(CMainWindow* w) {
    CSequencer* seq = songOf(w->project);
    if (!seq) return;
    const CStr projectPath = w->project->projectPath;
    const CStr name = projectPath.isEmpty() ? CStr() : pathChangeExt(pathFileName(projectPath), CStr());
    const CStr path = askMidiFileToSave(w, w->fileWindowStart(), name);
    if (path.isEmpty()) return;
    // The writer has no failure of its own: a file that could not be
    // written whole is told, and an older file of that name stays.
    if (!exportMidiFile(seq, path)) shellMessageBox(w, CStr("Error"), CStr(saveErrorText), 1);
}
