#pragma once
// What a part box of the song grid shows inside its frame: with the lane
// area closed the whole content compressed into the box (when the song
// shows part content); with it open the note area under the 20-pixel
// header strip (key or drum rows of a selected part, the time grid, the
// notes) and the controller lanes below it, listed or overlaid. Drawn into
// a paint record while the snapshot holds the model lock.

#include <cstdint>

class CEditState;
class CPaintSink;
class CPart;
class CSequencer;
struct CTrackRowInfo;

struct CPartContentBox {
    int32_t x1, y1, x2, y2;  // screen pixels, x2 and y2 the last column and row
    int32_t contentShift;    // ticks the content is drawn earlier by
    bool selected;
    int32_t gridWidth;       // nothing right of it is drawn
    int32_t scrollX;         // of the grid, pixels
};

void paintGridPartContent(CPaintSink* sink, CSequencer* sequencer, CEditState* edit, const CTrackRowInfo& row,
                          CPart* part, const CPartContentBox& box);

// The time grid of an area: step lines, then beat lines over them (a step
// of 1, snap off, draws 240-tick lines).
void paintTimeGridLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t stepTicks, int32_t scrollX, double zoom, int32_t denominator);
