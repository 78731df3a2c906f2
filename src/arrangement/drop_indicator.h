#pragma once
// Where a track header row shows the drop of what is dragged over it (in
// red): a frame with cut corners around an instrument track an instrument
// would go to; a line at the row's top or bottom for a dragged track, by
// the order of the two; otherwise, over an open drum track, by the pad
// drop mode: a line at the hovered pad row's top (1, 2), a frame around it
// (3) or a line at its bottom (5).

#include <cstdint>

struct CDropIndicator {
    enum Shape { none, cutFrame, frame, line };
    int32_t shape = none;
    int32_t x = 0, y = 0;        // a line's start, a frame's top left (row pixels)
    int32_t width = 0, height = 0;
};

enum CDragOver { kDragOther, kDragInstrument, kDragTrack };

struct CDropIndicatorInput {
    int32_t drag = kDragOther;
    bool instrumentTrack = false;
    bool folder = false;
    int32_t rowWidth = 0, rowHeight = 0;
    int32_t draggedLane = -1, rowLane = -1;  // lane indices of the dragged track and this one
    int32_t padDropMode = 0;
    int32_t padTop = 0, padHeight = 0;  // the hovered pad's row, from the row's top (20 + padRowTop)
    bool hasPad = false;
};

CDropIndicator dropIndicator(const CDropIndicatorInput& in);
