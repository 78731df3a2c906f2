#pragma once
// Paints a grid snapshot: the background, the rubber band, the bar lines,
// the folder rows' content frames and every part box (body, colour band,
// frame with its name), into a paint sink. The song-position line is drawn
// by the window itself (in XOR, so that it moves without a repaint).

#include "editing/paint_sink.h"
#include "grid_snapshot.h"

struct CGridColors {
    Color grid, beats;
    Color partFill, partFrame, partText;
    Color selFill, selFrame, selText;
    Color selection, selectionFrame;
    Color line = 0;  // the line tool
    // The look elements painted as elements (texture and image fills
    // included): the grid's background, the rubber band's fill and frame,
    // a selected part's body. Without one the colours above fill.
    CLookElement* gridElement = nullptr;
    CLookElement* selectionElement = nullptr;
    CLookElement* selectedPartElement = nullptr;
};

// The colours of the current look's elements.
CGridColors gridColorsFromLook();

// Paints the part of the snapshot inside the clip rectangle (screen pixels,
// right and bottom exclusive).
void paintGridSnapshot(CPaintSink* sink, const CGridSnapshot& snapshot, const CGridColors& colors, int32_t clipX1,
                       int32_t clipY1, int32_t clipX2, int32_t clipY2);

// The rectangle a paint touches (screen pixels, right and bottom
// exclusive): the painters cut every run, fill and line to it first, so
// their work follows the view, not the length of a part.
struct CGridClip {
    int32_t x1, y1, x2, y2;
};

// A part's frame: square, or with 3-pixel diagonal corners (ghost), dotted
// when asked; the name left-aligned in the top 20 pixels when the frame is
// wider than 16 pixels. Frame from (x1, y1) to (x2, y2) exclusive, drawn
// where it meets the clip.
void drawPartFrame(CPaintSink* sink, const CGridClip& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                   bool square, bool dotted, Color frame, const CStr& name, Color text);
