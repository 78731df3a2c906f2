#pragma once
// "Insert" at the step cursor: a note of the grid step on the step note
// (velocity 100, or the remembered one), or a drum step of the snap step
// on the step row, at the step position of the part; one undo step.

class CEditState;
class CPart;
class CSequencer;
class CTrack;

// The part's events are deselected first; the new event is selected. A
// drum step's row is held to the track's pads (the cursor may stand past
// the last one). An audio part gets nothing, and the step commits empty.
// False without a sequencer, project, part or track.
bool insertAtStepCursor(CSequencer* sequencer, CPart* part, CTrack* track, CEditState* editState);
