/*
 * Draws small fixed-shape symbols and a scrolled piano keyboard through a paint sink. Each painter
 * sets its own colour before drawing and does nothing without a sink. Shapes are built from single
 * lines and filled rectangles at whole-pixel offsets, so the excluded last point of a line decides
 * the exact sizes.
 */
#include "editing/small_glyphs.h"

#include "editing/paint_sink.h"
#include "engine/power_glyph.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"

void drawPowerGlyph(CPaintSink* s, Color colour, int32_t left, int32_t top, int32_t, int32_t bottom) {
    if (!s) return;
    CGlyphLine lines[kPowerGlyphLineCount];
    powerGlyphLines(left, top, bottom, lines);
    s->setColor(colour);
    for (const CGlyphLine& l : lines) s->line(l.x0, l.y0, l.x1, l.y1);
}

void drawKeyboardGlyph(CPaintSink* s, Color colour, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!s) return;
    // Half of the 18 x 12 size is taken off the middle: a rectangle 40 wide and 20 high at 0, 0
    // puts the corner at 11, 4.
    const int32_t c = left + (right - left) / 2 - 9;
    const int32_t e = top + (bottom - top) / 2 - 6;
    s->setColor(colour);
    s->frameRect(c, e, c + 18, e + 12);
    s->fillRect(c + 3, e, c + 8, e + 7);
    s->fillRect(c + 10, e, c + 15, e + 7);
    s->line(c + 5, e + 2, c + 5, e + 12);
    s->line(c + 12, e + 2, c + 12, e + 12);
}

void drawArrowGlyph(CPaintSink* s, Color colour, int32_t x, int32_t y) {
    if (!s) return;
    s->setColor(colour);
    // The columns are 9, 7, 5, 5, 3 and 3 pixels high, all centred on y + 8, where the tip line
    // continues.
    s->line(x + 4, y + 4, x + 4, y + 13);
    s->line(x + 5, y + 5, x + 5, y + 12);
    s->line(x + 6, y + 6, x + 6, y + 11);
    s->line(x + 7, y + 6, x + 7, y + 11);
    s->line(x + 8, y + 7, x + 8, y + 10);
    s->line(x + 9, y + 7, x + 9, y + 10);
    s->line(x + 10, y + 8, x + 13, y + 8);
}

// Line i is 2 * i + 1 pixels long and lies i steps from the tip. For direction 2 and size 4 the
// tip is at cx - 2 and the 9-pixel base at cx + 2. Size 0 leaves one pixel; an unlisted direction
// draws nothing.
void drawArrowTriangle(CPaintSink* s, Color colour, int32_t cx, int32_t cy, int32_t direction, int32_t size) {
    if (!s || size < 0) return;
    s->setColor(colour);
    const int32_t half = size / 2;
    for (int32_t i = 0; i <= size; ++i) {
        switch (direction) {
            case 2: s->line(cx + half - size + i, cy - i, cx + half - size + i, cy + i + 1); break;
            case 8: s->line(cx + size - half - i, cy - i, cx + size - half - i, cy + i + 1); break;
            case 4: s->line(cx - i, cy + half - size + i, cx + i + 1, cy + half - size + i); break;
            case 16: s->line(cx - i, cy + size - half - i, cx + i + 1, cy + size - half - i); break;
            default: return;
        }
    }
}

void drawListGlyph(CPaintSink* s, int32_t x, int32_t y) {
    if (!s) return;
    s->setColor(lookToolBarControls.symbolColor);
    for (int32_t dy : {6, 9, 12}) s->line(x + 5, y + dy, x + 12, y + dy);
}

void drawPianoKeys(CPaintSink* s, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t h, int32_t scroll) {
    if (!s || h <= 0) return;
    s->setColor(colorWhite);
    s->fillRect(left, top, right, bottom);
    for (int32_t n = 0; n < 128; n++) {
        // Computed in 64 bits, and narrowed only after the two tests below have dropped rows
        // outside the rectangle.
        const int64_t y = static_cast<int64_t>(top) + static_cast<int64_t>(n) * h - scroll;
        if (y + h < top) continue;  // wholly above
        if (y > bottom) break;
        const int32_t yi = static_cast<int32_t>(y), edge = static_cast<int32_t>(y + h);
        const int32_t pitch = 127 - n, pc = pitch % 12;
        if (pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10) {
            s->setColor(colorBlack);
            s->fillRect(left, yi, left + 12, edge);
        }
        // The lower edge of a C borders B, two white keys with no black one between them, so a
        // line has to part them; F and E below are the same case.
        if (pc == 0) {
            if (edge >= top) {
                s->setColor(colorBlack);
                s->line(left, edge, right, edge);
                s->setColor(rgbColor(192, 192, 192));
                s->line(left, edge - 1, right, edge - 1);
            }
            // Pitch 60 gives 60 / 12 - 2 = 3. The text is not clipped to its row, and a row
            // starting above the rectangle gets no number.
            if (yi >= top) {
                s->setColor(colorBlack);
                s->drawText(left, yi, right, edge, intToStr(pitch / 12 - 2), textRight | textNoClip);
            }
        }
        if (pc == 5 && edge >= top) {
            s->setColor(colorBlack);
            s->line(left, edge, right, edge);
        }
    }
}
