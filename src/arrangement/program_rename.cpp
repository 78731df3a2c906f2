#include "arrangement/program_rename.h"

#include "engine/project.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

bool renameProgram(CSequencer* seq, const CStr& name) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return false;
    // Only the window's thread reads the name: set in place.
    p->setName(name);
    // No undo step marks the song changed: the close still asks to save.
    if (seq->project) seq->project->modified = true;
    seq->raiseChange(changeSeqProgram);
    return true;
}
