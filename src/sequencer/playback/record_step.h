#pragma once
// The project's open "Record" step: where a recording pass's undoable
// changes go (the project idle opens it when recording starts and commits
// it when recording ends).

#include "engine/project.h"
#include "engine/undo.h"

inline CUndoAction* recordStepOf(CProject* root) {
    if (!root) return nullptr;
    if (!root->recordStep) root->recordStep = root->beginUndoStep(CStr("Record"), root, 0x402000);
    return root->recordStep;
}

// Applies what the open step recorded so far, between blocks: later
// inserts then land in the lists the step has put in place.
inline void applyRecordStep(CProject* root) {
    if (root && root->recordStep && !root->recordStep->empty()) root->commitUndoStep(root->recordStep, false);
}
