#pragma once
// What one paint of the song grid shows, taken from the song in one pass
// under the model lock (steps wait, blocks do not): the parts' boxes in
// screen pixels with the states that change their drawing, their content,
// the folder rows' content frames, the time signatures, the song position
// and the running edit's rubber band. Painting and hit tests then read only
// this copy, so an undo step applied meanwhile (on any thread) never
// changes what they walk.

#include <cstdint>
#include <vector>

#include "bar_lines.h"
#include "paint_record.h"
#include "framework/base/str.h"

class CEditState;
class CPart;
class CSequencer;
class CTrackRows;

struct CPartBox {
    CPart* part;     // identity only: never followed after the snapshot
    int32_t x1, y1, x2, y2;  // screen pixels; x2 and y2 are the last column and row
    int32_t layer;   // the higher wins a hit test
    int32_t laneIndex;
    int32_t colour;  // the part's or its track's colour, -1 none
    CStr name;
    bool selectedLook, muted, ghost, fits, laneOpen;
    size_t contentFrom, contentTo;  // its content in the snapshot's record
};

struct CFrameBox {
    int32_t x1, y1, x2, y2;
};

struct CGridSnapshot {
    int32_t width = 0, height = 0;  // the grid control's size
    int32_t scrollX = 0, scrollY = 0;
    float zoom = 64.0f;
    int32_t numerator = 4, denominator = 4;
    std::vector<CBarSignature> changes;
    std::vector<CPartBox> parts;  // in paint order (unselected, selected, copies)
    std::vector<CFrameBox> folderFrames;
    bool hasProgram = false;
    double position = 0.0;        // ticks
    bool rubberBand = false;
    CFrameBox band{0, 0, 0, 0};   // normalised, screen pixels
    bool line = false;               // the line tool's, from (x1, y1) to (x2, y2)
    CFrameBox lineEnds{0, 0, 0, 0};
    int32_t partOutline = 0;
    // The parts' content as drawn while the snapshot was taken.
    CPaintRecord content;
};

// Takes the snapshot of the grid (width x height at the edit state's zoom
// and the given scroll) for the table's shown lanes. partOutline: the
// "part-outline" option (1 when the project holds none).
void takeGridSnapshot(CGridSnapshot* out, CSequencer* sequencer, const CTrackRows& rows, int32_t width,
                      int32_t height, int32_t scrollX, int32_t scrollY);

// The part under a screen point (the highest layer), or null.
CPart* partAtPoint(const CGridSnapshot& snapshot, int32_t x, int32_t y);

// The x of the song-position line on the grid, or -1 outside it.
int32_t positionLineX(const CGridSnapshot& snapshot);
int32_t positionLineX(double tick, float zoom, int32_t scrollX, int32_t width);
