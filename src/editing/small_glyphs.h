#pragma once
// Painters of small glyphs (power switch, keyboard, arrow, list) and of the
// vertical piano keyboard beside note lanes. Lines leave out their last
// point; every line is one pixel wide.

#include <cstdint>

#include "framework/gui/color.h"

class CPaintSink;

// An open-topped ring with a stroke, about 10 x 9, vertically centred at
// the left of the rectangle.
void drawPowerGlyph(CPaintSink* sink, Color colour, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A keyboard of two black keys, 18 x 12, centred in the rectangle.
void drawKeyboardGlyph(CPaintSink* sink, Color colour, int32_t left, int32_t top, int32_t right, int32_t bottom);
// A right-pointing triangle with a short line at its tip.
void drawArrowGlyph(CPaintSink* sink, Color colour, int32_t x, int32_t y);
// A filled triangle as the toolkit's arrow painter draws it: size + 1
// lines of 1, 3, 5 ... pixels from the tip, around the centre (cx, cy);
// direction 2 left, 4 up, 8 right, 16 down.
void drawArrowTriangle(CPaintSink* sink, Color colour, int32_t cx, int32_t cy, int32_t direction, int32_t size);
// Three short lines in the symbol colour of "toolbarcontrols".
void drawListGlyph(CPaintSink* sink, int32_t x, int32_t y);
// The 128 keys, pitch 127 at the top, row n at top + n x keyHeight -
// scroll: white, black keys 12 pixels wide, a line under each C (with the
// octave number, 3 for pitch 60) and under each F.
void drawPianoKeys(CPaintSink* sink, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t keyHeight,
                   int32_t scroll);
