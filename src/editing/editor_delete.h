#pragma once
// The part editor's delete: the marked range of a single-clip audio part
// cut out of (cut) or silenced in a new file that the clip then plays, or
// else the selected events of the part removed; one "Delete" step.

class CPart;
class CSequencer;

// False when the new file could not be made, written or read from its
// source: the clip stays as it was, the partial file is gone, a message
// names the file and no step is left.
bool deleteEditorSelection(CSequencer* sequencer, CPart* part, bool cut);
