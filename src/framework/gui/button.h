#pragma once
// The push button and the window caption button.

#include "framework/gui/canvas.h"
#include "framework/gui/control.h"

class CButton : public CControl {
public:
    explicit CButton(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    // A left release inside fires onChange, or without one notify(this, 0)
    // and message(name, this), which travel up to the window.
    void mouseUp(int x, int y, int buttons) override;

    CStr caption;
};

// A 16 x 16 button in a window's caption: 1 close, 2 maximise / restore,
// 3 minimise.
class CCaptionButton : public CButton {
public:
    explicit CCaptionButton(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseUp(int x, int y, int buttons) override;

    CWindow* targetWindow = nullptr;
    int32_t buttonKind = 0;
    CStr text;
};

// A static caption. Created disabled, so presses reach what lies below.
class CLabel : public CButton {
public:
    explicit CLabel(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;

    int32_t alignment = textLeft;  // 2 left, 8 right, others centred
    Color textColour = -1;  // -1: the window background's text colour
    int32_t labelFlags = 0;  // bit 0 goes to the text painter
    Color background = -1;  // -1: none
};

// A left-aligned label of height 18 in the look's text colour without
// background at (x, y), added to (and owned by) the panel: the way every
// panel puts up its captions.
CLabel* addTextLabel(CPanel* panel, int x, int y, int width, const CStr& text);
