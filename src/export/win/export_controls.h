#pragma once
// The export dialog's small controls: a check box, a button that shows a
// picture, and an underlined text link. Each is a button with only its
// paint (and for the check box its release) of its own.

#include "framework/gui/button.h"

class CBitmap;

class CCheckBox : public CButton {
public:
    explicit CCheckBox(CWindow* window) : CButton(window) { tabStop = true; }
    // A 16 x 16 cut-corner box, the mark when ticked, the caption right of it.
    void paint(CCanvas* canvas, CRect r) override;
    // A left release inside flips the tick, repaints, then fires onChange.
    void mouseUp(int x, int y, int buttons) override;

    bool ticked = false;
    Color textColour = -1;  // -1: the look's text colour
};

class CImageButton : public CButton {
public:
    explicit CImageButton(CWindow* window) : CButton(window) {}
    // The caption and a cut-corner frame, then the picture 1:1 at the top left.
    void paint(CCanvas* canvas, CRect r) override;
    // Takes the picture's size as the button's.
    void setImage(CBitmap* picture);

    CBitmap* image = nullptr;  // not owned
};

class CLinkLabel : public CButton {
public:
    explicit CLinkLabel(CWindow* window) : CButton(window) { caption = "About"; }
    // The caption left-aligned with a line under it on the last row.
    void paint(CCanvas* canvas, CRect r) override;
};
