#pragma once
// Track rows moved by a drag in the track list, and the small handlers of
// the header's controller-lane buttons. Each move is recorded in the undo
// step the caller holds: the track in the sequencer's track list and its
// lane at the same place in every program, so every program keeps its
// lanes in track order. A folder's tracks follow it through their folder
// links: the track list shows them under it wherever it goes.
//
// GUI thread.

#include <cstdint>

#include "framework/base/str.h"

class CSequencer;
class CTrack;
class CUndoAction;

// Moves the track before the track now at index (the count: to the end)
// and its lane likewise in every program; applied at once (the step is
// committed so far) so that the next move of the same drop sees it.
void moveTrackTo(CSequencer* seq, CUndoAction* step, CTrack* track, int32_t index);

// One dragged track dropped over the track list. target is the track whose
// row lies under the pointer (null below the last row: the track goes to
// the end, out of its folder); *remembered carries the first item's target
// to the following items. Nothing happens for the target itself or for a
// folder dropped inside itself. Moving up puts the track before the
// target, in the target's folder; moving down puts it after the target,
// or into the target when that is a folder.
void dropTrackRow(CSequencer* seq, CUndoAction* step, CTrack* dragged, CTrack* target, CTrack** remembered);

// The header's "Show/hide all controllers": the track's flag, or with no
// track the flag of every selected track of the current lanes.
void toggleShowAllLanes(CSequencer* seq, CTrack* track);
// The lane selector's entry: the name of the track's i-th shown controller
// lane, "" when there is none.
CStr laneSelectorText(CSequencer* seq, CTrack* track, int32_t index);
