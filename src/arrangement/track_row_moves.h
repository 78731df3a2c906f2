#pragma once
// The selected rows of the track list moved one place up or down
// (Ctrl+Up and Ctrl+Down with no selected events): tracks among the tracks
// of their folder, controller lanes among their track's lanes; one "Move"
// step.
//
// GUI thread.

#include <cstdint>

class CSequencer;
class CTrackRows;

// Direction -1 up, +1 down. Rows are visited from the last to the first;
// each selected track moves past its nearest unselected neighbour of the
// same folder in that direction (every program's lane with it), each
// selected controller lane past its nearest unselected neighbour. A row
// without such a neighbour stays. The step is committed even when it
// moves nothing.
void moveSelectedRows(CSequencer* sequencer, const CTrackRows& rows, int32_t direction);
