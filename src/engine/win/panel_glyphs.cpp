/*
 * Strokes the line segments that powerGlyphLines computes from the rectangle's left, top and
 * bottom (the right edge plays no part), and supplies three fixed colours.
 */
#include "engine/panel_glyphs.h"

#include "engine/power_glyph.h"
#include "framework/gui/canvas.h"

void drawPowerGlyph(CCanvas* canvas, Color colour, CRect r) {
    CGlyphLine lines[kPowerGlyphLineCount];
    powerGlyphLines(r.left, r.top, r.bottom, lines);
    canvas->setPenColor(colour);
    for (const CGlyphLine& l : lines) canvas->line(l.x0, l.y0, l.x1, l.y1);
}

Color powerOnColour() { return rgbColor(64, 220, 64); }

Color powerOffColour() { return rgbColor(128, 128, 128); }

Color highlightColour() { return rgbColor(255, 200, 64); }
