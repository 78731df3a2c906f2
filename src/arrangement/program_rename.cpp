#include "arrangement/program_rename.h"

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

bool renameProgram(CSequencer* seq, const CStr& name) {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    if (!p) return false;
    if (CProject* root = seq->project) {
        CUndoAction* step = root->beginUndoStep(CStr("Rename"), seq, changeSeqProgram);
        step->setName(p, name);
        root->commitUndoStep(step, false);
    } else {
        p->setName(name);
    }
    seq->raiseChange(changeSeqProgram);
    return true;
}
