#pragma once
// The event list's rows without a window: the time text, the columns of a
// MIDI, audio or drum event, the rows painted into a sink, the event under
// a row, and what a click or an arrow key does to the selection.

#include <cstdint>

#include "framework/base/str.h"
#include "framework/gui/color.h"

class CPaintSink;
class CPart;
struct CLookElement;
class CTrack;
struct CEventNode;

constexpr int32_t kEventRowHeight = 16;

// "%0.3d:%0.3d" of tick / 960 + 1 and tick % 960: 0 gives 001:000.
CStr formatEventTime(int32_t tick);

// One row's texts; columns a row does not use stay empty.
struct CEventListRow {
    CStr time, channel, type, data1, data2, length, name;
    bool pitchWheel = false;  // data1 holds the bend value, placed apart
};

// The row of an event at a content tick of the part (drum row names from
// the track's kit).
CEventListRow eventListRow(CPart* part, CTrack* track, const CEventNode* e, int64_t tick);

// The selected rows stand on their look element (fill, frame, texture).
struct CEventListColors {
    Color text, selectedText;
    CLookElement* selectedRow;
};

// Paints the rows of the part's main list that meet [clipTop, clipBottom)
// into the content area (left..right, rows from top - scroll); returns
// the number of rows (the scroll range is that x 16).
int32_t paintEventRows(CPaintSink* sink, CPart* part, CTrack* track, int32_t left, int32_t top, int32_t right,
                       int32_t scroll, int32_t clipTop, int32_t clipBottom, const CEventListColors& colors);

// The event of row index (0 first), or null below the last.
CEventNode* eventAtRow(CPart* part, int32_t row);

// A click on a row with the modifiers (16 Shift, 32 Ctrl): toggles,
// extends from the last selected event above (or to the next selected one
// below), or selects the event alone unless it was selected. False when
// the row holds no event.
bool clickEventRow(CPart* part, int32_t row, int32_t modifiers);
