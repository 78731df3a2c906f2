/*
 * Works out from plain values which mark a row shows for a drag; each case without a drop returns
 * the default shape, none.
 */
#include "drop_indicator.h"

namespace {

constexpr int32_t kFolderLineIndent = 8;

CDropIndicator lineAt(int32_t x, int32_t y, int32_t width) {
    CDropIndicator d;
    d.shape = CDropIndicator::line;
    d.x = x;
    d.y = y;
    d.width = width;
    return d;
}

}  // namespace

CDropIndicator dropIndicator(const CDropIndicatorInput& in) {
    CDropIndicator d;
    if (in.drag == kDragInstrument) {
        if (!in.instrumentTrack) return d;
        d.shape = CDropIndicator::cutFrame;
        d.width = in.rowWidth;
        d.height = in.rowHeight;
        return d;
    }
    if (in.drag == kDragTrack) {
        if (in.draggedLane < 0 || in.rowLane < 0 || in.draggedLane == in.rowLane) return d;
        // Lane 5 dragged over lane 2 gives a line at y 0; lane 1 over lane 2 gives one at
        // rowHeight - 1.
        if (in.draggedLane > in.rowLane) return lineAt(0, 0, in.rowWidth);
        const int32_t x = in.folder ? kFolderLineIndent : 0;
        // The indent comes off the width too, so the line still ends at the row's right edge: 200
        // wide gives x 8, width 192.
        return lineAt(x, in.rowHeight - 1, in.rowWidth - x);
    }
    if (!in.hasPad) return d;
    switch (in.padDropMode) {
    case 1:
    case 2: return lineAt(0, in.padTop, in.rowWidth);
    case 3:
        d.shape = CDropIndicator::frame;
        d.y = in.padTop;
        d.width = in.rowWidth;
        d.height = in.padHeight;
        return d;
    case 5: return lineAt(0, in.padTop + in.padHeight - 1, in.rowWidth);
    default: return d;
    }
}
