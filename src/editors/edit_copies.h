#pragma once
// Edits of a part's events are made on a copy that the undo step exchanges
// for the part's events when it is applied (between blocks). A copy must
// hold the edits of the steps committed before it: those are applied first.

class CPart;
class CProject;
class CUndoAction;

// Returns once every step committed to the project is applied. The one
// place where the editors wait for the engine to apply steps.
void applyCommittedSteps(CProject* project);
// A copy of the part's alias source (events and automation lists) for the
// step, after every step already committed to the step target's project
// is applied.
CPart* copyForStep(CUndoAction* step, CPart* part);
// Commits the step and returns once it is applied (without running the
// windows' timers, so no view rebuilds under the caller).
void commitApplied(CProject* project, CUndoAction* step);
