#pragma once
// The small handlers of the track header's controller-lane buttons.
//
// GUI thread.

#include <cstdint>

#include "framework/base/str.h"

class CSequencer;
class CTrack;

// The header's "Show/hide all controllers": the track's flag, or with no
// track the flag of every selected track of the current lanes.
void toggleShowAllLanes(CSequencer* seq, CTrack* track);
// Opens or closes the lane area of the track, or with no track of every
// track of the current lanes that is selected or has a selected shown
// controller lane ("editinplace", the track menu's "Edit"); an unselected
// track whose area closes takes over its lanes' selection. Redraw flag
// (0x10).
void toggleLaneArea(CSequencer* seq, CTrack* track);
// The lane selector's entry: the name of the track's i-th shown controller
// lane, "" when there is none.
CStr laneSelectorText(CSequencer* seq, CTrack* track, int32_t index);
