#pragma once
// The grid's pointer with no button held: the west-east resize cursor over
// a part's start or end edge, or, in an open lane area more than 20 pixels
// below the track's top, over the edge of an event (a note's or clip's
// start or end, an audio range's ends); the arrow elsewhere. With the
// controller lanes overlaid on the notes the lane area shows no edges.
//
// GUI thread; reads the lanes as the grid's press does.

#include <cstdint>

class CSequencer;
class CTrackRows;

enum : int32_t { kCursorArrow = 1, kCursorWestEast = 5 };

// x, y: content pixels of the grid (the scroll added).
int32_t gridHoverCursor(CSequencer* sequencer, const CTrackRows* rows, int32_t x, int32_t y);
