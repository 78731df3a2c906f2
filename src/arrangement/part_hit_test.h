#pragma once
// Which part of a lane lies under a grid point, and which zone of it: the
// start and end edges resize, the body moves. Edges are a fifth of the
// part's width, at most 8 pixels (none on a part under 5 pixels wide).

#include <cstdint>

class CLane;
class CPart;
class CSequencer;

enum CPartZone : int32_t { kPartBody = 0, kPartEndEdge = 2, kPartStartEdge = 4 };

int32_t partEdgeWidth(int32_t x1, int32_t x2);
// The zone of content x in a box x1..x2 (x2 exclusive); edges only when
// they count (a closed lane area, or the row's top 20 pixels).
int32_t partZoneAt(int32_t x, int32_t x1, int32_t x2, bool edges);
// The part of the lane under content x (among overlapping parts the one
// painted last: selected parts over unselected, later in the list over
// earlier), with its zone. Null when none. Reads the lane's part list:
// the caller holds the model lock or is the only thread that changes it.
CPart* hitTestPart(CSequencer* sequencer, CLane* lane, int32_t x, double zoom, bool edges, int32_t* zone);
