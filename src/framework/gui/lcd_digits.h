#pragma once
// Seven-segment glyphs for numeric displays: ten 12 x 20 digits and one
// 4 x 20 separator, drawn once into offscreen bitmaps and redrawn when the
// colours change. A display copies them with CCanvas::drawBitmap.

#include "framework/gui/color.h"

class CBitmap;

class CLcdDigits {
public:
    // White on grey 80.
    CLcdDigits();
    ~CLcdDigits();
    CLcdDigits(const CLcdDigits&) = delete;
    CLcdDigits& operator=(const CLcdDigits&) = delete;

    void setColors(Color lit, Color background);
    void render();

    static constexpr int separator = 10;
    static constexpr int digitWidth = 12;
    static constexpr int separatorWidth = 4;
    static constexpr int glyphHeight = 20;

    CBitmap* glyphs[11];  // 0..9 the digits, 10 the separator
    Color litColor;
    Color backColor;
    // Unlit segments are the background itself: they do not show.
    Color unlitColor;
};
