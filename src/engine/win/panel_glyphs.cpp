#include "engine/panel_glyphs.h"

#include "framework/gui/canvas.h"

void drawPowerGlyph(CCanvas* canvas, Color colour, CRect r) {
    const int size = 10;
    const int cx = (r.left + r.right) / 2;
    const int top = (r.top + r.bottom - size) / 2;
    canvas->setPenColor(colour);
    // Eight chords of a circle with the top two left out.
    const int px[] = {2, 0, 0, 2, 5, 8, 10, 10, 8};
    const int py[] = {2, 4, 7, 9, 10, 9, 7, 4, 2};
    for (int i = 0; i + 1 < 9; ++i)
        canvas->line(cx - 5 + px[i], top + py[i], cx - 5 + px[i + 1], top + py[i + 1]);
    canvas->line(cx, top - 1, cx, top + 5);
    canvas->line(cx - 1, top - 1, cx - 1, top + 5);
}

Color powerOnColour() { return rgbColor(64, 220, 64); }

Color powerOffColour() { return rgbColor(128, 128, 128); }

Color highlightColour() { return rgbColor(255, 200, 64); }
