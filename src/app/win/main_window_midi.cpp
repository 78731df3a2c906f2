#include "app/win/main_window_midi.h"

#include "app/main_bar_rules.h"
#include "app/main_window.h"
#include "app/shell_rules.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/safe_save.h"
#include "sequencer/files/midi_file.h"
#include "sequencer/model/sequencer.h"

void importMidiFileCommand(CMainWindow* w) {
    CSequencer* seq = songOf(w->project);
    if (!seq) {
        shellMessageBox(w, CStr("Import MIDI file"), noSequencerText("import a MIDI file"), 1);
        return;
    }
    if (!shellAskOpenPath) return;
    const CStr path = shellAskOpenPath(w, CStr("Open"), w->fileWindowStart());
    if (path.isEmpty()) return;
    CUndoAction* step = w->project->beginUndoStep(CStr("Import"), seq, 0x10);
    seq->importMidiFile(nullptr, path, step, 0);
    w->project->commitUndoStep(step, false);
}

void exportMidiFileCommand(CMainWindow* w) {
    CSequencer* seq = songOf(w->project);
    if (!seq) {
        shellMessageBox(w, CStr("Export to MIDI file"), noSequencerText("export a MIDI file"), 1);
        return;
    }
    if (!shellAskSavePath) return;
    const CStr projectPath = w->project->projectPath;
    const CStr name = projectPath.isEmpty() ? CStr() : pathChangeExt(pathFileName(projectPath), CStr());
    CStr path = shellAskSavePath(w, CStr("Save as"), w->fileWindowStart(), name);
    if (path.isEmpty()) return;
    if (pathExt(path).isEmpty()) path = path + CStr(".mid");
    // The writer has no failure of its own: a file that could not be
    // written whole is told, and an older file of that name stays.
    if (!exportMidiFile(seq, path)) seq->showMessage(CStr("Error"), CStr(saveErrorText));
}
