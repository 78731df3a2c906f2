/*
 * Draws the vertical lines of a time grid in two passes, steps first and beats second, so the beat
 * colour wins where both fall on the same pixel column.
 */
#include <vector>

#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/time_grid.h"

void paintTimeGrid(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t stepTicks,
                   int32_t scrollX, double pixelsPerQuarter, int32_t, int32_t denominator) {
    // A step of a single tick is drawn as a 240-tick grid.
    if (stepTicks == 1) stepTicks = 240;
    std::vector<int32_t> xs;
    timeGridLines(left, right, scrollX, pixelsPerQuarter, stepTicks, xs);
    if (!xs.empty()) {
        canvas->setPenColor(lookPanel.separatorColor);
        for (int32_t x : xs) canvas->line(x, top, x, bottom);
    }
    timeGridLines(left, right, scrollX, pixelsPerQuarter, beatTicks(denominator), xs);
    if (!xs.empty()) {
        canvas->setPenColor(lookPanel.frameColor);
        for (int32_t x : xs) canvas->line(x, top, x, bottom);
    }
}
