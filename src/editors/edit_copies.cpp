#include "editors/edit_copies.h"

#include "engine/comp.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/part.h"

void applyCommittedSteps(CProject* project) {
    // Applied between blocks by the queue's consumer, or here while audio
    // stands still; the windows' timers do not run meanwhile.
    if (project) project->queue.flush();
}

CPart* copyForStep(CUndoAction* step, CPart* part) {
    if (!part) return nullptr;
    if (step && step->target && step->target->kind == kindComp)
        applyCommittedSteps(static_cast<CComp*>(step->target)->project);
    return part->rootPart()->clone(false);
}

void commitApplied(CProject* project, CUndoAction* step) {
    if (!project || !step) return;
    project->commitUndoStep(step, false);
    applyCommittedSteps(project);
}
