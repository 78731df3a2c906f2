#pragma once
// The look elements windows, caption buttons, push buttons and the hint
// window paint with, in one place.

#include "framework/base/geometry.h"
#include "framework/gui/color.h"

class CCanvas;
class CPanel;

// The window background fill colour, read directly by many widgets.
Color windowFillColor();
Color windowTextColor();
// Fills r with the background element, without its frame.
void paintWindowBackground(CCanvas* canvas, CRect r);
// The background element's frame only, over the outer rectangle.
void paintWindowFrame(CCanvas* canvas, CRect r);
// The active caption fill; returns the caption text colour.
Color paintCaptionFill(CCanvas* canvas, CRect r);
// A caption button's element (kind 1 close, 2 maximise, 3 minimise);
// returns its symbol colour.
Color paintCaptionButtonFill(CCanvas* canvas, CRect r, int kind, bool hovered);
// The push button element; returns its text colour.
Color paintButtonFill(CCanvas* canvas, CRect r);
// The hint and drag-image fill; returns its text colour.
Color paintHintFill(CCanvas* canvas, CRect r);
// The "panel" element over the rectangle, then the panel's own painting
// (children included).
void paintPanelElement(CPanel* panel, CCanvas* canvas, CRect r);
