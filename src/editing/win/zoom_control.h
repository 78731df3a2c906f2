#pragma once
// The three-zone step control: an upper arrow button, a drag handle and a
// lower arrow button stepping an integer value (56 pixels high). The part
// editor's note height control and the song view's track note height
// control derive from it.

#include "framework/gui/control.h"

class CZoomControl : public CPanel {
public:
    explicit CZoomControl(CWindow* window);

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;

    virtual void paintBackground(CCanvas* canvas, CRect r);
    virtual Color symbolColor();
    virtual void setValue(int32_t v) { currentValue = v; }
    virtual int32_t value() { return currentValue; }
    virtual void beginDrag(int x, int y);
    virtual void doubleClick() {}
    virtual void step(int32_t delta) { currentValue += delta; }
    virtual void menu() {}

    int32_t currentValue = 0;
    int32_t pressedZone = -1;
    bool dragEnabled = false;
    CPoint anchor = {0, 0};
};

// The part editor's: painted over the window background, its steps passed
// on to onChange.
class CEditorZoomControl : public CZoomControl {
public:
    explicit CEditorZoomControl(CWindow* window) : CZoomControl(window) {}

    void paintBackground(CCanvas* canvas, CRect r) override;
    Color symbolColor() override;
    void step(int32_t delta) override;
};
