#pragma once
// The part editor's lane area painted into a sink: the background, the
// audio edit range, the rows of the part type, the time grid, the part's
// content, the step-record cursor and the rubber band. The song position
// line is the window's (drawn in XOR so that it moves without a repaint).

#include <cstdint>

#include "framework/gui/color.h"

class CControllerLane;
class CEditState;
class CPaintSink;
class CPart;
class CSequencer;
class CTrack;

struct CLaneAreaView {
    CSequencer* sequencer = nullptr;
    CPart* part = nullptr;
    CTrack* track = nullptr;
    CEditState* edit = nullptr;  // zoom, scroll, grid and the running edit
    int32_t width = 0, height = 0;
    int32_t noteHeight = 8;
};

struct CLaneAreaColors {
    Color grid, stepLine, selection, stepRec;
    Color line;      // a line drawn in the controller lane
    Color beatLine;  // drawn over the step lines
    // The outline of bands and edit ranges: the selection's frame colour,
    // -1 when the look gives the selection no frame.
    Color selectionFrame = -1;
};

// The colours of the current look.
CLaneAreaColors laneAreaColorsFromLook();

void paintLaneArea(CPaintSink* sink, const CLaneAreaView& v, const CLaneAreaColors& colors);

// The controller lane below the notes: the background and time grid,
// and with a part and a lane the lane's values, a rubber band of this
// lane (the full height) and a line being drawn.
void paintControllerLaneArea(CPaintSink* sink, const CLaneAreaView& v, CControllerLane* lane,
                             const CLaneAreaColors& colors);

// The rectangle of the step-record cursor in the lane area (false when
// step recording is not on this part); a drum part's step note past its
// last pad is moved to the last pad.
bool stepCursorRect(const CLaneAreaView& v, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
