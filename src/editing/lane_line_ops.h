#pragma once
// What a release of the line tool, a curve handle or an event's start edge
// completes in a part's lanes (the song view's in-track lanes and the part
// editor): a straight line of controller values, the curve shapes of an
// automation list's selected points, the starts of the selected events.
// Each is one undo step on an edited copy of the part (alias source) whose
// events are exchanged with the part's between blocks.

#include <cstdint>

class CEditState;
class CPart;
class CSequencer;

// "Edit " + the kind's name: a line from (x1, y1) to (x2, y2), content
// pixels made part and lane positions by the edit state (partOriginX,
// laneOriginY, laneHeight at the top value 1). Every event of the kind
// (and controller number) within the line's ticks, 6 pixels before its
// start included, takes the line's value there x 127; only the selected
// ones when any is. Ends on one tick set the release end's value.
void drawLaneLine(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t x1, int32_t y1, int32_t x2,
                  int32_t y2, int32_t laneKind, int32_t number);

// "Edit curve": the shape (-1..1) of every selected point of automation
// list 0..63 set to value (absolute), or bent by it: a point above the one
// before it (the first compares with 0) adds value, any other subtracts it.
void editCurve(CSequencer* sequencer, CPart* part, int32_t list, float value, bool absolute);

// "Resize": the selected notes (MIDI parts) or drum steps moved amount
// ticks later and made as much shorter, so their ends stay; held to a
// length of 1 and to the part's content start. Other selected MIDI events
// move by the amount. Other parts: an empty step.
void resizeEventStarts(CSequencer* sequencer, CPart* part, int32_t amount);
