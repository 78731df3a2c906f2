#pragma once
// One audio file put in place of another in every clip that plays it (the
// audio pool's "Replace"): the song's parts, the sources their ghosts play
// and the clipboard's parts, so that no clip, pasted or not, is left on a
// file the project no longer lists.

#include <cstdint>
#include <vector>

#include "framework/base/base_object.h"

class CAudioFile;
class CProject;
class CSequencer;
struct CAudioEvent;

// One undo step "Replace" of the project (change flags 0x104): `old` leaves
// the project's file list and `fresh` (opened, not listed; the step owns it
// from now on) joins it at the end, and every clip that plays `old` plays
// `fresh` from frame 0 to its last frame: on every part of every lane of
// every program of every sequencer, in the sources their ghosts play, and
// on the sequencers' clipboards. Undo gives back the clips, the file list
// and the clipboard's clips as the step found them (the clipboard's only
// while it holds the same parts); redo replaces again, on the clipboard as
// it is then. GUI thread.
void replaceAudioFile(CProject* project, CAudioFile* old, CAudioFile* fresh);

// A Replace's change on one sequencer's clipboard (the partner of a change
// of the step, which owns it): the clipboard is no part of the song, so its
// clips are changed in place, between blocks, when the step is applied,
// undone or redone (the sequencer's objectChanged calls exchange).
class CClipboardFileSwap : public CBase {
public:
    CClipboardFileSwap(CSequencer* seq, CAudioFile* old, CAudioFile* fresh);
    // 1 (applied) or 4 (redone): the clipboard's clips of the old file,
    // also through a ghost's source the song does not hold, play the new
    // one. 2 (undone): the clips changed then get their file and region
    // back, when the clipboard still holds the parts it held then.
    void exchange(CSequencer* seq, int direction);

private:
    struct Changed {
        CAudioEvent* clip;
        int32_t regionStart, regionEnd;
    };
    CSequencer* sequencer;
    CAudioFile* oldFile;
    CAudioFile* freshFile;
    std::vector<Changed> changed;
    uint32_t generation = 0;  // the clipboard's when the clips changed
};
