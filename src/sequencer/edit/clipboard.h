#pragma once
// The part clipboard: copy, cut and paste of whole parts or of selected
// events, as the song view and the part editor call them.

#include <cstdint>

class CGrid;
class CLane;
class CPart;
class CSequencer;

// A clipboard part's lane, counted from the lane a paste targets.
int32_t& clipboardLaneOffset(CPart* part);

// The song view's "copy" and "cut": the single selected part (or its
// selected events), else every selected part with its lane offset; starts
// relative to the earliest. Cut then runs the song view's delete on the
// single selected part or on all (deleteSelection); false when that found
// nothing to remove (the view then deletes the selected lanes and tracks).
void copyParts(CSequencer* seq);
bool cutParts(CSequencer* seq);
// The song view's "paste" at the mouse: lane under it (null: the first),
// its tick (snapped here), the part under it and whether the lane's track
// shows its in-track editor. False when nothing was pasted.
bool pasteParts(CSequencer* seq, CLane* lane, int32_t mouseTick, CPart* partUnderMouse, bool inTrackEditor);
// The part editor's copy of its edited part's selection (the clipboard
// emptied first; nothing copied without a part).
void copySelection(CSequencer* seq, CPart* edited);
// Paste at a content tick of the edited part (the mouse's, snapped here to
// the grid's step, the sequencer's without one).
bool pasteAtMouse(CSequencer* seq, CPart* edited, int32_t mouseTick, CGrid* grid = nullptr);
