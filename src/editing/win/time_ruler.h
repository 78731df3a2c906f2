#pragma once
// The time ruler control above a time-line view: bars and beats, the
// locator range and (drawn by the owner) the song position; Ctrl+clicks and
// drags set the locators, a click moves the song position. The layout and
// the mouse rules are the window-free CTimeRulerInput and layoutRuler.

#include <cstdint>

#include "editing/time_ruler_layout.h"
#include "framework/gui/control.h"

class CComp;
class CEditState;
class CSequencer;

class CTimeRuler : public CControl {
public:
    CTimeRuler(CWindow* window, CEditState* timeScale, CComp* timeSource, CSequencer* sequencer);
    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseMove(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;

    int32_t positionX = -1;  // the position line last drawn over the ruler
    CTimeRulerInput input;

private:
    int32_t absoluteX(int x) const;
};
