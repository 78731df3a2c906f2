/*
 * Builds rounded boxes, gradients, glossy fills and check marks out of the canvas's one-pixel
 * lines and filled rectangles. The shapes depend on line() leaving out its end pixel, as LineTo
 * does, so end coordinates lie one past the last pixel drawn. Each function changes the canvas pen
 * colour and does not put it back.
 */
#include "framework/gui/canvas.h"

void fillRoundRect(CCanvas* canvas, Color c, CRect r) {
    canvas->setPenColor(c);
    canvas->line(r.left + 1, r.top, r.right - 1, r.top);
    canvas->fillRect(c, makeRect(r.left, r.top + 1, r.right, r.bottom - 1));
    canvas->line(r.left + 1, r.bottom - 1, r.right - 1, r.bottom - 1);
}

void drawRoundFrame(CCanvas* canvas, Color c, CRect rc) {
    int l = rc.left, t = rc.top, r = rc.right, b = rc.bottom;
    canvas->setPenColor(c);
    canvas->line(l + 1, t, r - 1, t);
    // The corner pixel itself stays empty, and this short line sets the last two pixels of the
    // second row, which thickens the corner inwards. The other three corners do the same.
    canvas->line(r - 2, t + 1, r, t + 1);
    canvas->line(r - 1, t + 2, r - 1, b - 2);
    canvas->line(r - 2, b - 2, r, b - 2);
    canvas->line(r - 2, b - 1, l, b - 1);
    canvas->line(l, b - 2, l + 2, b - 2);
    canvas->line(l, b - 3, l, t + 1);
    canvas->line(l, t + 1, l + 2, t + 1);
}

namespace {
// c1 + round((c2 - c1) * t) per channel, in single precision.
Color gradientColor(Color c1, Color c2, float t) {
    int r1, g1, b1, r2, g2, b2;
    splitColor(c1, &r1, &g1, &b1);
    splitColor(c2, &r2, &g2, &b2);
    return makeColor(r1 + roundToInt(static_cast<float>(r2 - r1) * t), g1 + roundToInt(static_cast<float>(g2 - g1) * t),
                     b1 + roundToInt(static_cast<float>(b2 - b1) * t));
}

// Position 0..1 of line i of n: a straight ramp, or there and back (c1 at
// both ends, c2 in the middle; a one-line ramp is its middle line).
float rampAt(int i, int n, bool thereAndBack) {
    // The straight ramp stops one step short of c2: with n = 4 it gives 0, 0.25, 0.5, 0.75.
    if (!thereAndBack) return static_cast<float>(i) / static_cast<float>(n);
    int d = n / 2;
    if (d == 0) return 1.0f;
    // With n = 5, d is 2 and the lines get 0, 0.5, 1, 0.5, 0.
    return i < d ? static_cast<float>(i) / static_cast<float>(d) : 1.0f - static_cast<float>(i - d) / static_cast<float>(d);
}
}  // namespace

void drawGradient(CCanvas* canvas, CRect r, Color c1, Color c2, int kind) {
    bool columns = kind == gradientLeftRight || kind == gradientToMiddleH;
    bool rows = kind == gradientTopBottom || kind == gradientToMiddleV;
    if (!columns && !rows) return;
    bool thereAndBack = kind == gradientToMiddleH || kind == gradientToMiddleV;
    int n = columns ? r.right - r.left : r.bottom - r.top;
    for (int i = 0; i < n; ++i) {
        canvas->setPenColor(gradientColor(c1, c2, rampAt(i, n, thereAndBack)));
        if (columns) canvas->line(r.left + i, r.top, r.left + i, r.bottom);
        else canvas->line(r.left, r.top + i, r.right, r.top + i);
    }
}

void drawGlossy(CCanvas* canvas, CRect r, Color c, float effect, int inset) {
    canvas->fillRect(c, r);
    float amount = effect < 0 ? -effect : effect;
    Color light = mixColor(c, colorWhite, amount);
    Color edge = mixColor(c, light, 0.25f);
    int half = (r.bottom - r.top) / 2;
    // The sign picks the lit half: positive is brightest at the top edge and fades towards the
    // middle, otherwise the light grows from the middle to the bottom.
    if (effect > 0)
        drawGradient(canvas, makeRect(r.left + inset, r.top + inset, r.right - inset, r.top + half + 1), light, edge,
                     gradientTopBottom);
    else
        drawGradient(canvas, makeRect(r.left + inset, r.top + half, r.right - inset, r.bottom), edge, light,
                     gradientTopBottom);
}

void drawCheckMark(CCanvas* canvas, Color c, CRect r) {
    canvas->setPenColor(c);
    int y = r.top + (r.bottom - r.top) / 2 + 3;
    // The second pass repeats the tick one pixel higher, making the stroke two pixels thick.
    for (int pass = 0; pass < 2; ++pass, --y) {
        canvas->line(r.left + 5, y - 2, r.left + 7, y);
        canvas->line(r.left + 7, y, r.left + 12, y - 5);
    }
}
