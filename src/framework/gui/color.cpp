/*
 * Splits, builds and blends packed colours, and picks text colours that stay legible on a ground.
 * Blending and brightening split into channels, work on each and repack through makeColor's clamp.
 * The legibility choices rest on contrastRatio, which gives the same result in either argument
 * order.
 */
#include "color.h"

#include <cmath>

#include "framework/base/geometry.h"

// The top byte is ignored, so -1 splits into 255, 255, 255 like white; handle "no colour" before
// calling.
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

namespace {

double relativeLuminance(Color c) {
    int ch[3];
    splitColor(c, &ch[0], &ch[1], &ch[2]);
    double l[3];
    for (int i = 0; i < 3; ++i) {
        const double v = ch[i] / 255.0;
        l[i] = v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    }
    return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

}  // namespace

double contrastRatio(Color a, Color b) {
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return la > lb ? (la + 0.05) / (lb + 0.05) : (lb + 0.05) / (la + 0.05);
}

Color readableOn(Color preferred, Color ground) {
    if (contrastRatio(preferred, ground) >= minTextContrast) return preferred;
    // The two ratios multiply to 21, so the larger is at least about 4.58 and passes
    // minTextContrast.
    return contrastRatio(colorBlack, ground) >= contrastRatio(colorWhite, ground) ? colorBlack : colorWhite;
}

Color quietText(Color text, Color ground) {
    if (contrastRatio(text, ground) < minTextContrast) return readableOn(text, ground);
    // Blends run from 0.5 down to 0.05, so the first to pass is the quietest.
    for (int step = 10; step > 0; --step) {
        const Color c = mixColor(text, ground, step * 0.05f);
        if (contrastRatio(c, ground) >= minTextContrast) return c;
    }
    return text;
}
