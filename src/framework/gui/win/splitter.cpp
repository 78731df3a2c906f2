/*
 * Lets the user drag a bar that resizes a neighbouring target control. A press records the
 * target's size and the cursor, and each move computes a new size from those two, limits it and
 * hands it to a setter. The setter stores it, lays out and repaints the window, then fires
 * onChange.
 */
#include "framework/gui/splitter.h"

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

namespace {

// Collapses below collapseBelow, then never under minimum nor over
// maximum (-1 disables each), so a minimum keeps a target from collapsing.
int32_t splitterSize(int32_t size, int32_t collapseBelow, int32_t minimum, int32_t maximum) {
    if (collapseBelow != -1 && size < collapseBelow) size = 0;
    if (minimum != -1 && size < minimum) size = minimum;
    if (maximum != -1 && size > maximum) size = maximum;
    return size;
}

}  // namespace

CSplitter::CSplitter(CWindow* w) : CControl(w) { hoverAware = true; }

void CSplitter::mouseDown(int, int, int) {
    if (!target) return;
    startSize = horizontal ? target->width : target->height;
    // Screen coordinates, because the layout can move the splitter itself during the drag, which
    // would shift control-relative ones.
    CPoint c = cursorPosition();
    pressX = c.x;
    pressY = c.y;
}

void CSplitter::mouseMove(int, int, int buttons) {
    if (!window || window->pressed != this || !(buttons & mouseLeft) || !target) return;
    CPoint c = cursorPosition();
    int s;
    // Pressed at 300 with a target 200 wide, a cursor at 340 gives 240. A target below the bar
    // grows as the cursor goes up.
    if (horizontal) s = c.x + startSize - pressX;
    else if (targetAbove) s = c.y + startSize - pressY;
    else s = pressY + startSize - c.y;
    s = splitterSize(s, collapseBelow, minimum, maximum);
    if (horizontal) setTargetWidth(s);
    else setTargetHeight(s);
}

void CSplitter::setTargetWidth(int w) {
    // An unchanged size ends here, so moves beyond a limit cause no layout and no onChange.
    if (!target || target->width == w) return;
    target->width = w;
    if (window) {
        window->resize();
        window->repaint();
    }
    if (onChange) onChange->fire(this);
}

void CSplitter::setTargetHeight(int h) {
    if (!target || target->height == h) return;
    target->height = h;
    if (window) {
        window->resize();
        window->repaint();
    }
    if (onChange) onChange->fire(this);
}

void CSplitter::paint(CCanvas* canvas, CRect r) {
    canvas->fillRect(windowFillColor(), r);
    if (!window || !window->app || window->app->hovered != this) return;
    canvas->setPenColor(colorBlack);
    if (horizontal) canvas->line(r.left + 2, r.top, r.left + 2, r.bottom);
    else canvas->line(r.left, r.top + 2, r.right, r.top + 2);
}
