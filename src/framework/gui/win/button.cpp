/*
 * Draws push buttons and window caption buttons, and turns a mouse release over them into an
 * action. CButton fires onMouseUp first and then reports the click, through onChange if it is set
 * or else through notify and message. CCaptionButton acts directly on targetWindow, and its
 * buttonKind chooses both the glyph and the action: 1 closes, 2 switches between maximised and
 * restored, 3 minimises.
 */
#include "framework/gui/button.h"

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

CButton::CButton(CWindow* w) : CControl(w) {}

void CButton::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    Color text = paintButtonFill(canvas, r);
    canvas->drawText(text, caption, r, 0);
}

void CButton::mouseDown(int mx, int my, int buttons) {
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
    repaint();
}

void CButton::mouseUp(int mx, int my, int buttons) {
    repaint();
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
    // A click is a left release inside the button, so dragging off before letting go cancels it.
    // Coordinates are relative to the button: at width 80, x from 0 to 79 counts.
    if (!(buttons & mouseLeft) || mx < 0 || mx >= width || my < 0 || my >= height) return;
    if (onChange) {
        onChange->fire(this);
    } else {
        notify(this, 0);
        message(name, this);
    }
}

CCaptionButton::CCaptionButton(CWindow* w) : CButton(w) { hoverAware = true; }

void CCaptionButton::paint(CCanvas* canvas, CRect r) {
    bool hot = window && window->app && window->app->hovered == this;
    Color c = paintCaptionButtonFill(canvas, r, buttonKind, hot);
    canvas->setPenColor(c);
    int x0 = r.left, y0 = r.top;
    if (buttonKind == 1) {
        drawCloseGlyph(canvas, c, r);
    } else if (buttonKind == 2) {
        // The two-window glyph, shown for maximise and restore alike.
        static const int lines[][4] = {{4, 2, 4, 7},   {13, 2, 13, 12}, {3, 7, 3, 13},  {9, 7, 9, 13},  {5, 2, 13, 2},
                                       {5, 3, 13, 3},  {10, 11, 13, 11}, {4, 7, 9, 7},  {4, 12, 9, 12}};
        for (const auto& l : lines) canvas->line(x0 + l[0], y0 + l[1], x0 + l[2], y0 + l[3]);
    } else if (buttonKind == 3) {
        canvas->line(x0 + 5, y0 + 10, x0 + 11, y0 + 10);
        canvas->line(x0 + 5, y0 + 11, x0 + 11, y0 + 11);
    }
}

// Replaces CButton's version entirely, so onChange, notify and message play no part for a caption
// button.
void CCaptionButton::mouseUp(int mx, int my, int buttons) {
    repaint();
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
    if (mx < 0 || mx >= width || my < 0 || my >= height || !targetWindow) return;
    if (buttonKind == 1) targetWindow->close();
    else if (buttonKind == 2) {
        if (targetWindow->isFlagSet(windowMaximized)) targetWindow->restore();
        else targetWindow->maximize();
    } else if (buttonKind == 3) {
        targetWindow->minimize();
    }
}
