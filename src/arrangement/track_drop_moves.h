#pragma once
// Track and controller-lane rows dragged inside the track list and dropped:
// the moves they record into the drop's undo step.
//
// GUI thread.

#include <cstdint>
#include <vector>

class CControllerLane;
class CLane;
class CSequencer;
class CTrack;
class CUndoAction;

// Records the track's move in the track list and its lane's move in every
// program to index: the place before the track now there, the track count
// for the end.
void moveTrackTo(CSequencer* seq, CUndoAction* step, CTrack* track, int32_t index);

// One drop of dragged track rows: its move target (the first dragged
// track sets it to the lane's track, the later ones follow it) and the
// track order as the moves recorded so far leave it, so that each move
// lands where the one before left the list.
struct CTrackRowDrop {
    explicit CTrackRowDrop(CSequencer* seq);
    CTrack* target = nullptr;
    std::vector<CTrack*> order;
};
// A dragged track dropped with the pointer over lane (null: below the last
// row). Upward the track goes before the target, downward after it, into
// the target's folder, or first into the target when that is a folder;
// below the rows to the end, out of any folder. A folder never goes into
// itself.
void dropTrackRow(CSequencer* seq, CUndoAction* step, CTrack* track, CLane* lane, CTrackRowDrop* drop);

// A dragged controller lane: with the pressed lane and the lane under the
// pointer in the same track's list, upward to the hovered lane's place + n,
// downward after it. False when it moved nothing.
bool dropControllerLaneRow(CSequencer* seq, CUndoAction* step, CControllerLane* lane, CControllerLane* pressed,
                           CControllerLane* hovered, int32_t n);
