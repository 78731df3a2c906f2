#pragma once
// The on/off buttons of the processor windows: the power glyph in the on
// colour while the component is on and in the off colour while it is off,
// and the text buttons lit in the highlight colour while their switch is on.

#include <cstdint>

#include "framework/gui/button.h"

class CComp;

class CPowerButton : public CButton {
public:
    CPowerButton(CWindow* window, CComp* comp) : CButton(window), comp(comp) {}
    void paint(CCanvas* canvas, CRect r) override;
    // True while the component's power differs from what was drawn.
    bool pollChanged() override;
    CComp* comp;
    int32_t drawnPower = -1;
};

// A button with a text drawn in the highlight colour while *on is not 0.
class CSwitchButton : public CButton {
public:
    CSwitchButton(CWindow* window, const char* text, int32_t* on) : CButton(window), on(on) { caption = text; }
    void paint(CCanvas* canvas, CRect r) override;
    int32_t* on;
};
