#include "editors/edit_copies.h"

#include "engine/comp.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/part.h"

CPart* copyForStep(CUndoAction* step, CPart* part) {
    if (!part) return nullptr;
    if (step && step->target && step->target->kind == kindComp)
        if (CProject* project = static_cast<CComp*>(step->target)->project) project->queue.flush();
    return part->rootPart()->clone(false);
}

void commitApplied(CProject* project, CUndoAction* step) {
    if (!project || !step) return;
    project->commitUndoStep(step, false);
    project->queue.flush();
}
