/*
 * Draws the ten digits and a separator in seven-segment style into bitmaps prepared in advance.
 * The constructor creates the bitmaps, then setColors stores the colours and has render redraw
 * them all, so a colour change needs no new bitmaps.
 */
#include "framework/gui/lcd_digits.h"

#include "framework/gui/bitmap.h"

namespace {

// Each segment is two 1-pixel lines (x1, y1, x2, y2), end points excluded.
const int segmentLines[7][2][4] = {
    {{2, 0, 9, 0}, {3, 1, 8, 1}},        // top
    {{2, 9, 9, 9}, {3, 10, 8, 10}},      // middle
    {{3, 17, 8, 17}, {2, 18, 9, 18}},    // bottom
    {{0, 1, 0, 9}, {1, 2, 1, 8}},        // upper left
    {{0, 10, 0, 18}, {1, 11, 1, 17}},    // lower left
    {{9, 2, 9, 8}, {10, 1, 10, 9}},      // upper right
    {{9, 11, 9, 17}, {10, 10, 10, 18}},  // lower right
};

// Bit s stands for row s of segmentLines, so the two orders must stay the same. Digit 1 is 32 +
// 64, which lights rows 5 and 6, the two on the right.
enum { top = 1, middle = 2, bottom = 4, upperLeft = 8, lowerLeft = 16, upperRight = 32, lowerRight = 64 };
// Indexed by the digit itself; 127 has all seven bits set, for the 8.
const int litSegments[10] = {
    top | bottom | upperLeft | lowerLeft | upperRight | lowerRight,
    upperRight | lowerRight,
    top | middle | bottom | lowerLeft | upperRight,
    top | middle | bottom | upperRight | lowerRight,
    middle | upperLeft | upperRight | lowerRight,
    top | middle | bottom | upperLeft | lowerRight,
    top | middle | bottom | upperLeft | lowerLeft | lowerRight,
    top | upperRight | lowerRight,
    127,
    top | middle | bottom | upperLeft | upperRight | lowerRight,
};

}  // namespace

CLcdDigits::CLcdDigits() {
    int bits = screenBitsPerPixel();
    for (int i = 0; i < 10; i++) glyphs[i] = new CBitmap(digitWidth, glyphHeight, bits);
    glyphs[separator] = new CBitmap(separatorWidth, glyphHeight, bits);
    // Has to come last, because it renders into the bitmaps made above.
    setColors(colorWhite, colorGray80);
}

CLcdDigits::~CLcdDigits() {
    for (CBitmap* g : glyphs) delete g;
}

void CLcdDigits::setColors(Color lit, Color background) {
    litColor = lit;
    backColor = background;
    unlitColor = mixColor(background, colorBlack, 0);
    render();
}

void CLcdDigits::render() {
    for (int d = 0; d < 10; d++) {
        CCanvas* c = glyphs[d]->canvas;
        c->fillRect(backColor, makeRect(0, 0, glyphs[d]->width, glyphs[d]->height));
        for (int s = 0; s < 7; s++) {
            // Segments that are off are drawn too, in their own colour.
            c->setPenColor(litSegments[d] & (1 << s) ? litColor : unlitColor);
            for (const int* l : segmentLines[s]) c->line(l[0], l[1], l[2], l[3]);
        }
    }
    CCanvas* c = glyphs[separator]->canvas;
    c->fillRect(backColor, makeRect(0, 0, separatorWidth, glyphHeight));
    // Two dots, 2 by 2 pixels each, one above the other.
    c->fillRect(litColor, makeRect(1, 5, 3, 7));
    c->fillRect(litColor, makeRect(1, 12, 3, 14));
}
