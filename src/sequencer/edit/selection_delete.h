#pragma once
// The song view's delete of its selection, which its "cut" also ends in:
// an audio range, else selected events, else selected parts. The selected
// lanes and tracks that go when none of these is there are the view's.

class CPart;
class CSequencer;
class CUndoAction;

// Records into the step the removal of the part's selected events (an
// alias: of its source's), main list and the 64 automation lists.
void deleteSelectedEvents(CSequencer* sequencer, CUndoAction* step, CPart* part);

// "Delete": over an audio range of the part it cuts the range; else the
// part's selected events; else every selected part of the current lanes.
// False when nothing was removed (the caller then deletes the selected
// controller lanes and tracks).
bool deleteSelection(CSequencer* sequencer, CPart* part);
