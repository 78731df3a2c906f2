/*
 * Paints both button kinds from live values; the power button's paint also stores the state it
 * drew, which pollChanged compares with the component's current one.
 */
#include "processors/win/power_button.h"

#include "engine/comp.h"
#include "engine/panel_glyphs.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"

void CPowerButton::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    drawnPower = comp && comp->power ? 1 : 0;
    drawPowerGlyph(canvas, drawnPower ? powerOnColour() : powerOffColour(), r);
}

// drawnPower starts at -1, so with a component this holds until the first paint.
bool CPowerButton::pollChanged() { return comp && (comp->power ? 1 : 0) != drawnPower; }

void CSwitchButton::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    const bool lit = on && *on;
    canvas->drawText(lit ? highlightColour() : readableText(&lookButton, rgbColor(220, 220, 220)), caption, r, 0);
}
