#pragma once
// "Rename..." of the song view without its prompt: what the prompt starts
// with and what takes the name. Names are not undo steps; the project
// counts as changed, so that a rename is never lost unasked.

#include <vector>

#include "framework/base/str.h"

class CLane;
class CSequencer;

enum CRenameKind {
    kRenameSelection,  // the selected parts of the shown lanes, else the selected shown tracks
    kRenameParts,      // the selected parts only
    kRenameTracks,     // every selected track of the sequencer
};

struct CRenameTargets {
    bool parts = false;   // the name goes to the selected parts
    bool tracks = false;  // or to the selected tracks
    bool allTracks = false;  // every selected track, shown or in a closed folder
    CStr text;               // the prompt's first text
};

// Over the shown lanes in display order. Parts: the first selected part of
// the last lane that has one gives the text (a ghost's source's name).
// Nothing to rename leaves both flags false, but for kRenameTracks, whose
// prompt opens (empty) also without a selected track.
CRenameTargets renameTargets(CSequencer* sequencer, const std::vector<CLane*>& shownLanes, CRenameKind kind);
// Gives the name: a ghost renames its source, so all its ghosts follow. A
// name of nothing but blanks is refused: nothing changes.
// The sequencer's redraw bit (0x10); for tracks also the project's bit 1.
void applyRename(CSequencer* sequencer, const std::vector<CLane*>& shownLanes, const CRenameTargets& targets,
                 const CStr& name);
