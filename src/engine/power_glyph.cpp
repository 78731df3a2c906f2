#include "engine/power_glyph.h"

void powerGlyphLines(int left, int top, int bottom, CGlyphLine out[kPowerGlyphLineCount]) {
    const int l = left, m = top + ((bottom - top) >> 1);
    const CGlyphLine lines[kPowerGlyphLineCount] = {
        {l + 4, m - 3, l + 4, m - 2},   // left arc top
        {l + 3, m - 2, l + 3, m + 3},   // left side
        {l + 4, m + 3, l + 4, m + 4},   // left arc bottom
        {l + 5, m + 4, l + 11, m + 4},  // bottom
        {l + 7, m - 4, l + 7, m},       // the stroke, two pixels wide
        {l + 8, m - 4, l + 8, m},
        {l + 11, m - 3, l + 11, m - 2},  // right arc top
        {l + 12, m - 2, l + 12, m + 3},  // right side
        {l + 11, m + 3, l + 11, m + 4},  // right arc bottom
    };
    for (int i = 0; i < kPowerGlyphLineCount; ++i) out[i] = lines[i];
}
