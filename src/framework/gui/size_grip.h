#pragma once
// The 16-pixel corner that resizes its window (or, for a maximised docked
// window, the window holding the docking frame) while it is dragged.

#include "framework/gui/control.h"

class CSizeGrip : public CControl {
public:
    explicit CSizeGrip(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;

    CWindow* target = nullptr;  // set only while a drag runs
};
