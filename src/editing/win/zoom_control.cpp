/*
 * Draws a step control and turns clicks and drags into signed calls of step(). A press stores its
 * zone and, on the handle, an anchor; moves are measured against that anchor, and a release steps
 * only if it ends in the pressed zone. Subclasses can replace the colours and what a step does.
 */
#include "editing/win/zoom_control.h"

#include "editing/zoom_control_rules.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/view_look_elements.h"
#include "framework/gui/window.h"

CZoomControl::CZoomControl(CWindow* w) : CPanel(w) { height = 56; }

void CZoomControl::paintBackground(CCanvas* canvas, CRect r) { drawSkinItem(canvas, r, &lookTrackControls, 0); }

Color CZoomControl::symbolColor() { return lookTrackControls.symbolColor; }

void CZoomControl::paint(CCanvas* canvas, CRect r) {
    paintBackground(canvas, r);
    const Color c = symbolColor();
    drawArrow(canvas, c, makeRect(r.left, r.top, r.right, r.top + 16), arrowUp, 3);
    // The handle: a small diamond of vertical lines.
    canvas->setPenColor(c);
    // Lines at x 5 to 7 grow from 28..31 to 26..33, x 8 is the middle, and 9 to 11 shrink back.
    for (int i = 0; i < 3; i++) canvas->line(r.left + 5 + i, r.top + 28 - i, r.left + 5 + i, r.top + 31 + i);
    canvas->line(r.left + 8, r.top + 26, r.left + 8, r.top + 33);
    for (int i = 0; i < 3; i++) canvas->line(r.left + 9 + i, r.top + 26 + i, r.left + 9 + i, r.top + 33 - i);
    drawArrow(canvas, c, makeRect(r.left, r.top + 40, r.right, r.top + 56), arrowDown, 3);
}

void CZoomControl::beginDrag(int x, int y) { anchor = makePoint(x, y); }

void CZoomControl::mouseDown(int x, int y, int buttons) {
    if (!(buttons & mouseLeft)) return;
    pressedZone = zoomControlZone(y);
    if (pressedZone == kZoomHandle) {
        beginDrag(x, y);
        if (buttons & mouseDouble) doubleClick();
    }
}

void CZoomControl::mouseMove(int x, int y, int buttons) {
    // dragEnabled starts false, so dragging the handle gives no steps until it is set.
    if (!(buttons & mouseLeft) || pressedZone != kZoomHandle || !dragEnabled) return;
    const int32_t s = zoomDragStep(&anchor.y, y);
    if (s != 0) step(s);
}

void CZoomControl::mouseUp(int x, int y, int buttons) {
    if (buttons & mouseLeft) {
        const int32_t s = zoomReleaseStep(pressedZone, y);
        // Cleared before step(), so code run by the step sees no press in progress.
        pressedZone = -1;
        if (s != 0) step(s);
        repaint();
        return;
    }
    pressedZone = -1;
    if (buttons & mouseRight) menu();
}

void CEditorZoomControl::paintBackground(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, &lookWinBkgnd, skinNoFrame);
}

Color CEditorZoomControl::symbolColor() { return lookScrollBarLeft.symbolColor; }

void CEditorZoomControl::step(int32_t delta) {
    // The value changes before onChange fires, so listeners read the new one; setValue only
    // assigns and fires nothing.
    currentValue += delta;
    if (onChange) onChange->fire(this);
}
