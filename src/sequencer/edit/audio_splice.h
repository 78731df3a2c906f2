#pragma once
// Audio into audio parts: splicing a clipboard clip into a clip's file, and
// audio files dropped on the part editor's audio part.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CAudioFile;
class CPart;
class CSequencer;
class CUndoAction;

// The clipboard clip's region spliced into the target clip's file at the
// tick: a new file (target up to there, the clip, the rest of the target)
// that a copy of the target plays. False (nothing changed, the new file
// removed) when it cannot be made or written whole.
bool spliceAudio(CSequencer* seq, CUndoAction* step, CPart* clip, CPart* target, int32_t tick);

// One dropped browser item: a file path, or an audio file already loaded.
struct CAudioDrop {
    CStr path;
    CAudioFile* file = nullptr;
};
// The part editor's drop on its audio part at a song tick, snapped here to
// the nearest multiple of gridStep (the part editor's own grid step): each audio
// file one after the other at that tick, in one "Drop" step named after
// the files. False when nothing was dropped.
bool dropOnPart(CSequencer* seq, CPart* part, const std::vector<CAudioDrop>& items, int32_t tick, int32_t gridStep);
// The name of a drop's step: "Drop " and the file names, comma-separated.
CStr dropStepName(const std::vector<CStr>& names);
