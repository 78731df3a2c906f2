#pragma once
// A thin bar that resizes one target control while it is dragged: its width
// (a vertical bar, target on its left) or its height (a horizontal bar,
// target above or below).

#include "framework/gui/control.h"

class CSplitter : public CControl {
public:
    explicit CSplitter(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;

    // Nothing when the target already has that size; else the window lays
    // out and repaints and onChange fires.
    void setTargetWidth(int w);
    void setTargetHeight(int h);

    bool horizontal = true;  // true: changes the target's width
    bool targetAbove = false;
    int32_t startSize = 0;
    int32_t collapseBelow = 40;  // a smaller size becomes 0; -1 never
    int32_t minimum = -1;  // applied after the collapse; -1 none
    int32_t maximum = -1;  // applied last; -1 none
    CControl* target = nullptr;
    int32_t pressX = 0;  // screen cursor at the press
    int32_t pressY = 0;
};
