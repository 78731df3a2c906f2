#pragma once
// How the part editor keeps things in view: the note height (held to what
// its stored byte and the rows can take) and the scroll that keeps the
// middle row, the Autoscroll target while the song plays, following the
// step cursor, and centring the part's first note.

#include <cstdint>

class CTrack;

// The note height a request asks for: at least 2, at most kMaxNoteHeight.
int32_t boundedNoteHeight(int32_t height);
// The vertical scroll that keeps the row at the lane's middle there when
// the note height changes from oldHeight to newHeight.
int32_t scrollKeepingMiddleRow(int32_t scroll, int32_t laneHeight, int32_t oldHeight, int32_t newHeight);
// The vertical scroll that centres the key (64 for a part without notes).
int32_t scrollCentringKey(int32_t key, int32_t noteHeight, int32_t laneHeight);

// Autoscroll: the horizontal scroll (pixels) that shows the song position
// p (ticks of the part's content) at the zoom (pixels per quarter): a
// position left of the view jumps back to its beat's start at the left
// edge; one past the right edge lands a quarter of the width from the
// left; otherwise the scroll stays.
int32_t autoscrollTarget(double position, double zoom, int32_t current, int32_t laneWidth);

// Following the step cursor: the vertical scroll that shows the step
// note's row, the horizontal scroll that shows [position, position +
// grid step); each the current one when already in view.
int32_t stepCursorScrollY(int32_t note, int32_t noteHeight, int32_t scroll, int32_t laneHeight);
// The same for a drum part, whose step note is a pad row: the row (the last
// pad's past the kit) shown in the track's rows, 64 pixels when expanded;
// the scroll unchanged for a kit without pads.
int32_t drumStepScrollY(const CTrack* track, int32_t row, int32_t scroll, int32_t laneHeight);
int32_t stepCursorScrollX(int32_t position, int32_t gridStep, double zoom, int32_t scroll, int32_t laneWidth);

// Auto-scroll while a drag holds the mouse: the control holding it (the
// lane area, the controller lane or the time ruler), the running edit kind
// and its press flags, the pointer relative to the lane area (w x h).
enum CDragHolder : int32_t { kDragHolderNone, kDragHolderLanes, kDragHolderControllers, kDragHolderRuler };
struct CDragScroll {
    int32_t direction = 0;  // -1 towards the start, +1 towards the end
    int32_t dy = 0;         // pixels this idle (the lane area only)
};
CDragScroll dragAutoScroll(int32_t holder, int32_t kind, int32_t pressFlags, int32_t x, int32_t y, int32_t w,
                           int32_t h);
