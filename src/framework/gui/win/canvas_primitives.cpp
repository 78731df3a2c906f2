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

// Ramp position of a line of a there-and-back gradient; a one-line ramp
// (d = 0) is its middle line.
float ramp(int i, int d) { return d > 0 ? static_cast<float>(i) / static_cast<float>(d) : 1.0f; }
}

void drawGradient(CCanvas* canvas, CRect r, Color c1, Color c2, int kind) {
    switch (kind) {
    case gradientLeftRight:
        for (int x = r.left; x < r.right; ++x) {
            canvas->setPenColor(gradientColor(c1, c2, static_cast<float>(x - r.left) / static_cast<float>(r.right - r.left)));
            canvas->line(x, r.top, x, r.bottom);
        }
        break;
    case gradientTopBottom:
        for (int y = r.top; y < r.bottom; ++y) {
            canvas->setPenColor(gradientColor(c1, c2, static_cast<float>(y - r.top) / static_cast<float>(r.bottom - r.top)));
            canvas->line(r.left, y, r.right, y);
        }
        break;
    case gradientToMiddleV: {
        int d = (r.bottom - r.top) / 2, e = r.top + d;
        for (int y = r.top; y < r.bottom; ++y) {
            float t = y < e ? ramp(y - r.top, d) : 1.0f - (d > 0 ? ramp(y - e, d) : 0.0f);
            canvas->setPenColor(gradientColor(c1, c2, t));
            canvas->line(r.left, y, r.right, y);
        }
        break;
    }
    case gradientToMiddleH: {
        int d = (r.right - r.left) / 2, e = r.left + d;
        for (int x = r.left; x < r.right; ++x) {
            float t = x < e ? ramp(x - r.left, d) : 1.0f - (d > 0 ? ramp(x - e, d) : 0.0f);
            canvas->setPenColor(gradientColor(c1, c2, t));
            canvas->line(x, r.top, x, r.bottom);
        }
        break;
    }
    default:
        break;
    }
}

void drawGlossy(CCanvas* canvas, CRect r, Color c, float effect, int inset) {
    canvas->fillRect(c, r);
    float amount = effect < 0 ? -effect : effect;
    Color light = mixColor(c, colorWhite, amount);
    Color edge = mixColor(c, light, 0.25f);
    int half = (r.bottom - r.top) / 2;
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
    for (int pass = 0; pass < 2; ++pass, --y) {
        canvas->line(r.left + 5, y - 2, r.left + 7, y);
        canvas->line(r.left + 7, y, r.left + 12, y - 5);
    }
}
