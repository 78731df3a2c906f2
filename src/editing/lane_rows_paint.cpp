/*
 * Paints the horizontal row lines and shading that lie behind a lane's events. The painters take a
 * rectangle in sink coordinates, set one colour from the look and walk the rows downwards until
 * they pass the bottom edge. Key rows have a fixed height, so the first visible one is computed by
 * division, whereas drum rows vary in height and are added up from the first pad.
 */
#include "editing/lane_rows_paint.h"

#include "editing/paint_sink.h"
#include "framework/base/geometry.h"
#include "framework/gui/view_look_elements.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/track.h"

namespace {

bool blackKey(int key) {
    const int k = key % 12;
    return k == 1 || k == 3 || k == 6 || k == 8 || k == 10;
}

// The first row whose bottom lies below top, so rows far above are skipped.
int firstVisibleRow(int32_t scrollY, int32_t rowHeight) {
    // The callers have already refused a rowHeight of 0 or less, so the division is valid. A
    // scroll of 45 with rows of 10 gives row 4, which spans 40 to 50 and is partly visible; 128
    // makes the callers' loops end at once.
    if (scrollY <= 0) return 0;
    const int r = scrollY / rowHeight;
    return r > 127 ? 128 : r;
}

}  // namespace

void drawKeyRows(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack*,
                 int32_t rowHeight, int32_t scrollY) {
    if (!sink || rowHeight <= 0) return;
    sink->setColor(lookRowShadingColor);
    const int lineLeft = maxInt(left, sink->clipLeft());
    for (int row = firstVisibleRow(scrollY, rowHeight); row < 128; row++) {
        // Worked out in 64 bits, since scroll and row offsets could overflow 32; the casts below
        // come after the comparison with the edges.
        const int64_t rowTop = static_cast<int64_t>(top) - scrollY + static_cast<int64_t>(row) * rowHeight;
        if (rowTop >= bottom) break;
        const int key = 127 - row;
        if (blackKey(key)) {
            // A row cut by an edge is shaded for its visible part only.
            const int64_t y0 = rowTop > top ? rowTop : top;
            const int64_t y1 = rowTop + rowHeight < bottom ? rowTop + rowHeight : bottom;
            if (y1 > y0) sink->fillRect(left, static_cast<int>(y0), right, static_cast<int>(y1));
        }
        // These are the two places in an octave where white keys adjoin with no black key between,
        // so shading alone would not separate them. A row that starts above the rectangle gets no
        // line.
        if ((key % 12 == 11 || key % 12 == 4) && rowTop >= top)
            sink->line(lineLeft, static_cast<int>(rowTop), right, static_cast<int>(rowTop));
    }
}

void drawOctaveLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack*,
                     int32_t rowHeight, int32_t scrollY) {
    if (!sink || rowHeight <= 0) return;
    sink->setColor(lookGridBeats.fillColor);
    const int lineLeft = maxInt(left, sink->clipLeft());
    for (int row = firstVisibleRow(scrollY, rowHeight); row < 128; row++) {
        const int64_t rowTop = static_cast<int64_t>(top) - scrollY + static_cast<int64_t>(row) * rowHeight;
        if (rowTop >= bottom) break;
        if ((127 - row) % 12 == 11 && rowTop >= top)
            sink->line(lineLeft, static_cast<int>(rowTop), right, static_cast<int>(rowTop));
    }
}

void drawDrumRowLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, CTrack* track,
                      int32_t scrollY) {
    if (!sink) return;
    sink->setColor(lookGridBeats.fillColor);
    int64_t y = static_cast<int64_t>(top) - scrollY;
    const int32_t pads = drumPadCount(track);
    for (int32_t i = 0; i < pads && y < bottom; i++) {
        const CSound* pad = drumPadAt(track, i);
        // Here y is still the row's top, so this has to come before the row's height is added.
        if (padExpanded(pad) && y + kDrumRowHeight >= top && y + kDrumRowHeight < bottom)
            sink->line(left, static_cast<int>(y + kDrumRowHeight), right, static_cast<int>(y + kDrumRowHeight));
        y += padRowHeight(pad);
        if (y >= top && y < bottom) sink->line(left, static_cast<int>(y), right, static_cast<int>(y));
    }
}

void drawRowLines(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t count,
                  int32_t spacing) {
    if (!sink || spacing <= 0) return;
    sink->setColor(lookGridBeats.fillColor);
    int64_t y = static_cast<int64_t>(top) + spacing - 1;
    // The last row gets no line: a count of 4 with spacing 20 and top 0 draws at 19, 39 and 59.
    for (int32_t i = 0; i < count - 1 && y < bottom; i++, y += spacing)
        sink->line(left, static_cast<int>(y), right, static_cast<int>(y));
}
