#pragma once
// The song view's program selector and its commands, and the object bar's
// pitch fields for audio clips.

#include <cstdint>

#include "framework/base/str.h"

class CSequencer;

// One undo step "Add": a new program appended and made current.
void addProgram(CSequencer* sequencer);
// One undo step "Delete": the current program goes; the only
// program is replaced by a fresh one.
void deleteProgram(CSequencer* sequencer);
// Makes program i current; while the song plays, the new program takes
// over at the song position.
void selectProgram(CSequencer* sequencer, int32_t i);
// Program i's name for the selector ("" outside the list).
CStr programItemText(CSequencer* sequencer, int32_t i);

// The semitones (or the fine tune, value x 0.01) of every clip of the
// selected audio parts of audio tracks in the current program: every clip
// of a single-clip part, the selected clips of a multiclip part.
void setSelectedClipSemitones(CSequencer* sequencer, int32_t value);
void setSelectedClipFine(CSequencer* sequencer, int32_t value);
