#include "framework/gui/window_skin.h"

#include "framework/gui/canvas.h"

// The built-in look's "winbkgnd", "caption" and "win..." elements.

Color windowFillColor() { return rgbColor(80, 80, 80); }

Color windowTextColor() { return colorWhite; }

void paintWindowBackground(CCanvas* canvas, CRect r) { fillRoundRect(canvas, windowFillColor(), r); }

void paintWindowFrame(CCanvas* canvas, CRect r) { drawRoundFrame(canvas, colorWhite, r); }

Color paintCaptionFill(CCanvas* canvas, CRect r) {
    Color base = colorGray40;
    drawGlossy(canvas, adjustRect(r, 1, 0, -1, 0), base, 0.25f, 0);
    drawRoundFrame(canvas, base, r);
    return colorWhite;
}

Color paintCaptionButtonFill(CCanvas* canvas, CRect r, int kind, bool hovered) { return colorWhite; }

Color paintButtonFill(CCanvas* canvas, CRect r) {
    drawGlossy(canvas, adjustRect(r, 1, 0, -1, 0), colorGray40, 0.25f, 0);
    drawRoundFrame(canvas, colorGray40, r);
    return rgbColor(192, 192, 192);
}

Color paintHintFill(CCanvas* canvas, CRect r) {
    fillRoundRect(canvas, colorBlue, r);
    return colorWhite;
}
