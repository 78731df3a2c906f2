#pragma once
// A sunken line between groups of controls, and the left / right stepper.

#include "framework/gui/control.h"

enum { dividerVertical = 2, dividerHorizontal = 4 };

class CDivider : public CControl {
public:
    explicit CDivider(CWindow* window) : CControl(window) {}
    void paint(CCanvas* canvas, CRect r) override;

    int32_t orientation = dividerVertical;
};

// Two arrows; a press on the left half steps -1, on the right half +1.
class CStepper : public CControl {
public:
    explicit CStepper(CWindow* window) : CControl(window) {}
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;

    int32_t step = 0;
};
