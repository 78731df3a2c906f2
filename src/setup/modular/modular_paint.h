#pragma once
// The Modular page's painters apart from the page: a component's glyph in
// its box, and lines cut to the painted rectangle (boxes of a damaged
// project may lie far off; only what can be seen is drawn).

#include <cstdint>

#include "framework/base/geometry.h"
#include "framework/gui/color.h"

class CPaintSink;

// The glyph of a component type, centred in the box (left, top, right,
// bottom), in one colour; nothing for types without one.
void drawCompGlyph(CPaintSink* sink, int32_t type, int32_t left, int32_t top, int32_t right, int32_t bottom,
                   Color colour);
// The line from (x0, y0) to (x1, y1), cut to the rectangle grown by a
// pixel; nothing when no part of it lies inside.
void drawClippedLine(CPaintSink* sink, int64_t x0, int64_t y0, int64_t x1, int64_t y1, const CRect& clip);
// A coordinate brought into the range a canvas takes.
int32_t sinkCoord(int64_t v);
