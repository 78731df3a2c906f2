/*
 * Turns mouse input into a scroll position and draws the track, arrows and thumb. setRange() sets
 * the limits and the thumb length, and setPosition() clamps the value and derives thumbPos from
 * it; neither repaints nor fires onChange. User actions go through changedByUser(), which does
 * both when the position really moved. A press on an arrow or the track only arms a timer whose
 * ticks do the stepping, while a press on the thumb starts a drag.
 */
#include "framework/gui/scroll_bar.h"

#include <cmath>

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"

namespace {

const int kMinThumb = 16;
const int kRepeatPeriod = 20;  // ms
const int kArrowGlyph = 3;

// Halves round up, for negative values too: 2.5 gives 3 and -2.5 gives -2.
int nearest(double v) { return static_cast<int>(std::floor(v + 0.5)); }

}  // namespace

CScrollBar::CScrollBar(CWindow* w) : CControl(w) {}

CScrollBar::~CScrollBar() {
    // A deleted bar must never be ticked.
    if (window && window->app) window->app->stopTimer(this);
}

void CScrollBar::extendTo(int p) {
    maximum = p;
    total = width + p;
    thumbLength = maxInt(kMinThumb, nearest(double(width - 2 * arrowSize) * width / total));
}

void CScrollBar::setRange(int t, int visible) {
    total = t;
    // With autoExtend there are at least 64 units to scroll, so the empty case below is for fixed
    // ranges.
    if (autoExtend && t - visible < 64) total = visible + 64;
    if (total <= visible) {
        position = 0;
        maximum = 0;
        setPosition(0);
        return;
    }
    maximum = baseMaximum = total - visible;
    if (position > maximum) {
        if (autoExtend) {
            maximum = position;
            total = width + position;
        } else {
            position = maximum;
        }
    }
    // With length 100, arrows of 16 and 100 of 400 visible, the thumb is 68 * 100 / 400 = 17 long;
    // with 100 of 1000 visible, the 7 is raised to kMinThumb.
    thumbLength = maxInt(kMinThumb, nearest(double(length() - 2 * arrowSize) * visible / total));
    setPosition(position);
}

void CScrollBar::setPosition(int p) {
    if (p < minimum) p = minimum;
    if (p > maximum) {
        if (autoExtend) extendTo(p);
        else p = maximum;
    }
    // The range shrinks back as the position returns towards the base range.
    if (autoExtend && baseMaximum < p && p < maximum) extendTo(p);
    position = p;
    if (maximum > minimum) {
        // For that thumb of 17, free is 51: position 150 in a range of 0 to 300 gives 25.5,
        // rounded to 26, so thumbPos is 42.
        int free = length() - 2 * arrowSize - thumbLength;
        thumbPos = nearest(double(free) * (p - minimum) / (maximum - minimum)) + arrowSize;
    } else {
        thumbPos = 0;
    }
}

int CScrollBar::axisCoordinate(int mx, int my) const {
    if (reversed) my = height - my;
    return vertical ? my : mx;
}

void CScrollBar::changedByUser(int oldPosition) {
    if (position == oldPosition) return;
    repaint();
    if (onChange) onChange->fire(this);
}

void CScrollBar::mouseDown(int mx, int my, int buttons) {
    if (maximum <= minimum || !(buttons & mouseLeft)) return;
    pressX = mx;
    // Flipped as in axisCoordinate(), so that mouseMove() compares two values measured the same
    // way.
    pressY = reversed ? height - my : my;
    int c = axisCoordinate(mx, my);
    int L = length(), A = arrowSize;
    int old = position;
    if (thumbLength == 0) {
        // Without a thumb the press picks the value itself: 25 on a length of 100 with a range of
        // 0 to 200 gives 50.
        setPosition(nearest(double(c) / L * (maximum - minimum)) + minimum);
        dragging = true;
    } else if (c >= 0 && c < A) {
        setAutoRepeat(scrollLineBack);
    } else if (c >= A && c < thumbPos) {
        setAutoRepeat(scrollPageBack);
    } else if (c >= thumbPos && (vertical ? c < thumbPos + thumbLength : c <= thumbPos + thumbLength)) {
        dragging = true;
        repeatKind = scrollThumb;
    } else if (c > thumbPos && c < L - A) {
        setAutoRepeat(scrollPageForward);
    } else if (c >= L - A) {
        setAutoRepeat(scrollLineForward);
    }
    // Reports only the jump of a bar without a thumb; the other branches have not changed the
    // position yet.
    changedByUser(old);
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
}

void CScrollBar::mouseMove(int mx, int my, int buttons) {
    if (!dragging) return;
    int c = axisCoordinate(mx, my);
    int L = length(), A = arrowSize;
    int old = position;
    int p;
    if (thumbLength == 0) {
        p = nearest(double(c) / L * (maximum - minimum)) + minimum;
    } else {
        int press = vertical ? pressY : pressX;
        // Moves the thumb by the distance since the last event; the position is then read off the
        // thumb.
        thumbPos = clampInt(thumbPos + (c - press), A, L - A - thumbLength);
        int free = L - 2 * A - thumbLength;
        p = free > 0 ? nearest(double(thumbPos - A) / free * (maximum - minimum) + minimum) : minimum;
        if (vertical) pressY = c;
        else pressX = c;
    }
    // An unchanged position must not go through setPosition(), which would snap thumbPos back to
    // that position and lose the pixels of a slow drag.
    if (p != old) {
        setPosition(p);
        changedByUser(old);
    }
}

void CScrollBar::mouseUp(int mx, int my, int buttons) {
    // A tap released before the first repeat (a touchpad's, or press and
    // release taken in one pass of the message loop) still steps once.
    if (repeatKind != scrollNone && repeatKind != scrollThumb && !repeatStepped) timer();
    // Comes after the catch-up step, because timer() does nothing once repeatKind is scrollNone.
    setAutoRepeat(scrollNone);
    dragging = false;
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
}

void CScrollBar::setAutoRepeat(int kind) {
    // Asking for the running kind again keeps the speed reached so far.
    if (kind == repeatKind) return;
    repeatKind = kind;
    CApp* app = window ? window->app : nullptr;
    if (kind == scrollNone) {
        if (app) app->stopTimer(this);
        return;
    }
    repeatStepped = false;
    if (kind == scrollLineBack || kind == scrollLineForward) {
        repeatStep = 2;
        repeatLimit = 8;
    } else {
        repeatStep = 8;
        repeatLimit = 24;
    }
    if (app) app->startTimer(this, kRepeatPeriod, true);
}

void CScrollBar::timer() {
    int old = position;
    int step = static_cast<int>(repeatStep);
    switch (repeatKind) {
        case scrollLineBack:
        case scrollPageBack: setPosition(position - step); break;
        case scrollPageForward:
        case scrollLineForward: setPosition(position + step); break;
        default: return;
    }
    // The step grows by half a unit a tick and is truncated when used: an arrow moves 2, 2, 3, 3
    // and so on, reaching 8 after 12 ticks, about 240 ms.
    repeatStep = repeatStep + 0.5 > repeatLimit ? repeatLimit : repeatStep + 0.5;
    repeatStepped = true;
    changedByUser(old);
}

void CScrollBar::paintTrack(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, vertical ? &lookScrollBarVert : &lookScrollBarHorz, 0);
}

void CScrollBar::paintThumb(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, vertical ? &lookScrollBarVertThumb : &lookScrollBarHorzThumb, 0);
}

void CScrollBar::paint(CCanvas* canvas, CRect r) {
    // A handler replaces the whole drawing, arrows and thumb included.
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    paintTrack(canvas, r);
    if (arrowSize > 0) {
        CLookElement* back = vertical ? &lookScrollBarUp : &lookScrollBarLeft;
        CLookElement* forward = vertical ? &lookScrollBarDown : &lookScrollBarRight;
        CRect b = vertical ? makeRect(r.left, r.top, r.right, r.top + arrowSize)
                           : makeRect(r.left, r.top, r.left + arrowSize, r.bottom);
        CRect f = vertical ? makeRect(r.left, r.bottom - arrowSize, r.right, r.bottom)
                           : makeRect(r.right - arrowSize, r.top, r.right, r.bottom);
        drawSkinItem(canvas, b, back, 0);
        drawArrow(canvas, back->symbolColor, b, vertical ? arrowUp : arrowLeft, kArrowGlyph);
        drawSkinItem(canvas, f, forward, 0);
        drawArrow(canvas, forward->symbolColor, f, vertical ? arrowDown : arrowRight, kArrowGlyph);
    }
    if (minimum != maximum) {
        // thumbPos already includes the arrow, so it counts from the edge of the bar.
        CRect t = vertical ? makeRect(r.left, r.top + thumbPos, r.right, r.top + thumbPos + thumbLength)
                           : makeRect(r.left + thumbPos, r.top, r.left + thumbPos + thumbLength, r.bottom);
        paintThumb(canvas, t);
    }
}
