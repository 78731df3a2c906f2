#pragma once
// Small glyphs of the component windows' buttons. Windows build only.

#include "framework/base/geometry.h"
#include "framework/gui/color.h"

class CCanvas;

// The on/off glyph (power_glyph.h): at the rectangle's left, around its
// vertical middle.
void drawPowerGlyph(CCanvas* canvas, Color colour, CRect r);
// The look's colours of a switched-on and a switched-off unit.
Color powerOnColour();
Color powerOffColour();
// The colour of texts of buttons that are on ("Hold", "3", "ASDF").
Color highlightColour();
