#pragma once
// How the editing tests apply undo steps: the way a test can today, by
// committing and running the project's command queue here (between blocks
// under the engine guard, which the queue claims). When steps are applied
// on the GUI thread under the guard instead, only this file changes.

#include "engine/project.h"
#include "engine/undo.h"

namespace edtest {

// Runs what is queued: the first application of committed steps, undo, redo.
inline void applySteps(CProject* project) { project->queue.flush(); }

inline void commitAndApply(CProject* project, CUndoAction* step) {
    project->commitUndoStep(step, false);
    applySteps(project);
}

inline void undoStep(CProject* project) {
    project->undo();
    applySteps(project);
}

inline void redoStep(CProject* project) {
    project->redo();
    applySteps(project);
}

}  // namespace edtest
