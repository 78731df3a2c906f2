/*
 * Paints window parts by handing shared look elements to drawSkinItem, and returns the colour for
 * text or a symbol drawn on top. Background and frame share one element, split by skinNoFrame and
 * skinNoFill so they can be painted in separate passes.
 */
#include "framework/gui/window_skin.h"

#include "framework/gui/canvas.h"
#include "framework/gui/control.h"
#include "framework/gui/look_elements.h"

Color windowFillColor() { return lookWinBkgnd.fillColor; }

Color windowTextColor() { return lookWinBkgnd.textColor; }

void paintWindowBackground(CCanvas* canvas, CRect r) { drawSkinItem(canvas, r, &lookWinBkgnd, skinNoFrame); }

void paintWindowFrame(CCanvas* canvas, CRect r) { drawSkinItem(canvas, r, &lookWinBkgnd, skinNoFill); }

Color paintCaptionFill(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookCaption, 0);
    return lookCaption.textColor;
}

Color paintCaptionButtonFill(CCanvas* canvas, CRect r, int kind, bool hovered) {
    CLookElement* e;
    switch (kind) {
        case 2: e = hovered ? &lookWinMaxMouseOver : &lookWinMax; break;
        case 3: e = hovered ? &lookWinMinMouseOver : &lookWinMin; break;
        // Kind 1 lands here, as does an unknown kind, so e is set on every path.
        default: e = hovered ? &lookWinCloseMouseOver : &lookWinClose; break;
    }
    drawSkinItem(canvas, r, e, 0);
    return e->symbolColor;
}

Color paintButtonFill(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookButton, 0);
    return lookButton.textColor;
}

Color paintHintFill(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookTreeSel, 0);
    return lookTreeSel.textColor;
}

void paintPanelElement(CPanel* panel, CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookPanel, 0);
    // The qualified call skips virtual dispatch, so a paint override may call this function
    // without recursing.
    panel->CPanel::paint(canvas, r);
}
