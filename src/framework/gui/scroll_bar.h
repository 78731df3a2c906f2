#pragma once
// The scroll bar: a track with two arrow buttons and a proportional thumb
// mapping an integer position between a minimum and a maximum. Arrow and
// track presses repeat with growing steps on the control's 20 ms timer.

#include "framework/gui/control.h"

// Auto-repeat kinds, also the part of the bar that was pressed.
enum {
    scrollNone = 0,
    scrollLineBack = 1,
    scrollPageBack = 2,
    scrollThumb = 3,
    scrollPageForward = 4,
    scrollLineForward = 5,
};

class CScrollBar : public CControl {
public:
    explicit CScrollBar(CWindow* window);
    ~CScrollBar() override;

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    void timer() override;
    virtual int getPosition() { return position; }
    virtual void paintTrack(CCanvas* canvas, CRect r);
    virtual void paintThumb(CCanvas* canvas, CRect r);

    // Callers set vertical, autoExtend and the bounds first.
    void setRange(int total, int visible);
    // Clamps (or extends) and places the thumb; neither repaints nor fires.
    void setPosition(int p);
    // 0 stops; the same kind again does nothing.
    void setAutoRepeat(int kind);

    double repeatStep = 0;  // position units
    int32_t repeatLimit = 0;
    int32_t position = 0;
    int32_t minimum = 0;
    int32_t maximum = 100;
    int32_t total = 0;
    int32_t baseMaximum = 0;
    int32_t pressX = 0;
    int32_t pressY = 0;
    bool dragging = false;
    int32_t repeatKind = scrollNone;
    bool repeatStepped = false;  // the held press has moved the bar
    bool vertical = true;
    int32_t arrowSize = 16;  // 0: no arrows
    int32_t arrowSize2 = 16;
    int32_t thumbPos = 16;  // pixels from the track start
    int32_t thumbLength = 16;
    bool autoExtend = false;
    bool reversed = false;  // positions run from the bottom

protected:
    int length() const { return vertical ? height : width; }
    // The press coordinate along the axis, measured from the bottom when reversed.
    int axisCoordinate(int x, int y) const;
    void changedByUser(int oldPosition);
    // Auto-extend counts the bar's width in pixels as the visible amount.
    void extendTo(int p);
};
