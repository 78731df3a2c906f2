#pragma once
// The vertical grid lines of a time area (song view, part editors): step
// lines, then beat lines over them. Bar lines are the callers'.

#include <cstdint>
#include <vector>

class CCanvas;

// The x positions (canvas coordinates) of the lines every stepTicks apart,
// from the first after the left edge (content x = left + scrollX) up to
// right, none left of 0; empty when a step spans 4 pixels or less.
void timeGridLines(int32_t left, int32_t right, int32_t scrollX, double pixelsPerQuarter, int32_t stepTicks,
                   std::vector<int32_t>& xs);

// A step of 1 (snap off) draws 240-tick lines. Colours from the current look.
void paintTimeGrid(CCanvas* canvas, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t stepTicks,
                   int32_t scrollX, double pixelsPerQuarter, int32_t ignored, int32_t denominator);
