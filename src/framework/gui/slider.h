#pragma once
// The fader: a scroll bar without arrows whose positions run from the
// bottom, with a fixed 16-pixel thumb showing the position.

#include "framework/gui/scroll_bar.h"

class CSlider : public CScrollBar {
public:
    explicit CSlider(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    // Ctrl+wheel moves by 1 (10 with Shift), up for a forward wheel.
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;

    CStr label;
    Color trackColour = rgbColor(64, 64, 64);
};
