#include "color.h"

#include "framework/base/geometry.h"

void splitColor(Color c, int* r, int* g, int* b) {
    *r = c & 0xFF;
    *g = (c >> 8) & 0xFF;
    *b = (c >> 16) & 0xFF;
}

Color makeColor(int r, int g, int b) {
    return clampInt(r, 0, 255) | (clampInt(g, 0, 255) << 8) | (clampInt(b, 0, 255) << 16);
}

Color mixColor(Color c1, Color c2, float t) {
    int r1, g1, b1, r2, g2, b2;
    splitColor(c1, &r1, &g1, &b1);
    splitColor(c2, &r2, &g2, &b2);
    // makeColor clamps, so a t outside 0..1 cannot bleed into the next channel.
    return makeColor(roundToInt(r1 + (r2 - r1) * t), roundToInt(g1 + (g2 - g1) * t), roundToInt(b1 + (b2 - b1) * t));
}

Color brightenColor(Color c, int delta) {
    int r, g, b;
    splitColor(c, &r, &g, &b);
    return makeColor(r + delta, g + delta, b + delta);
}
