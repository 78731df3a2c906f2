/*
 * Resizes a window while the grip is dragged: a press picks the target and stores its bounds,
 * moves resize it from those, and the release lets go of it.
 */
#include "framework/gui/size_grip.h"

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

namespace {
const int kGripCursor = 10;  // north-west to south-east
}

CSizeGrip::CSizeGrip(CWindow* w) : CControl(w) {
    hoverAware = true;
    cursor = kGripCursor;
}

void CSizeGrip::mouseDown(int, int, int) {
    if (!window) return;
    bool maximized = window->isFlagSet(windowMaximized);
    target = nullptr;
    // A maximised docked window passes the resize to the window two links up; one maximised
    // without a dock window has no target, and the press does nothing.
    if (getDockWindow(window) && maximized) target = window->window ? window->window->window : nullptr;
    else if (!maximized) target = window;
    if (!target) return;
    CPoint pos = target->getPosition(true);
    CPoint size = target->getSize();
    target->savedRect = {pos.x, pos.y, size.x, size.y};
    repaint();
}

void CSizeGrip::mouseMove(int, int, int) {
    if (!target) return;
    CPoint c = cursorPosition();
    CPoint press = inputState.clicks.pressPosition;
    const CFrameBounds& s = target->savedRect;
    // Measured from the press and not from the last move, so errors cannot add up: 400 wide,
    // pressed at 900 and now at 950, gives 450.
    target->setBounds(s.x, s.y, s.width + c.x - press.x, s.height + c.y - press.y);
}

void CSizeGrip::mouseUp(int, int, int) {
    target = nullptr;
    repaint();
}

void CSizeGrip::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(windowFillColor(), r);
    bool hot = window && window->app && window->app->hovered == this;
    canvas->setPenColor(hot ? windowTextColor() : lookLineColor);
    int l = r.left, t = r.top;
    // Start and end points counted from the grip's top left corner, each line falling to the left.
    static const int lines[][4] = {{14, 7, 6, 15}, {14, 8, 7, 15}, {14, 12, 11, 15}, {14, 13, 12, 15}, {14, 14, 13, 15}};
    for (const auto& k : lines) canvas->line(l + k[0], t + k[1], l + k[2], t + k[3]);
}
