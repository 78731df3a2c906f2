#pragma once
// The on/off glyph as lines, for every painter of it: an open-topped ring
// with a 2-pixel stroke into its opening, about 10 x 9, around the
// rectangle's vertical middle and at its left (not centred). Each line
// leaves out its last point.

struct CGlyphLine {
    int x0, y0, x1, y1;
};

constexpr int kPowerGlyphLineCount = 9;

// The lines of the glyph in the rectangle [left, ...) x [top, bottom).
void powerGlyphLines(int left, int top, int bottom, CGlyphLine out[kPowerGlyphLineCount]);
