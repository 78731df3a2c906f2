/*
 * Draws a ruler over a scrolled time line and hands pointer events to its CTimeRulerInput member.
 * That member holds the edit state, the time source and the press state, which painting and the
 * mouse handlers share. Painting goes from back to front: background, locator range, beat marks,
 * bar numbers, then the onPaint listeners. The mouse handlers shift x by the scroll position and
 * let the input object act first, then repaint so that its new state shows.
 */
#include "editing/win/time_ruler.h"

#include <windows.h>

#include <algorithm>
#include <cmath>

#include "engine/list_items.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"

namespace {

CLookElement* element(CApp* app, const char* name) {
    return app && app->look ? app->look->findStoredName(name) : nullptr;
}

// Zoom is pixels per 960 ticks, and the result is rounded to the nearest pixel: 480 ticks at zoom
// 25 give 12.5, so 13. The clamp comes before the cast because converting a double outside the
// int32 range is undefined.
int32_t pxOf(int64_t t, double zoom) {
    const double v = std::floor(static_cast<double>(t) * zoom / 960.0 + 0.5);
    return v > 1.0e9 ? 1000000000 : (v < -1.0e9 ? -1000000000 : static_cast<int32_t>(v));
}

}  // namespace

CTimeRuler::CTimeRuler(CWindow* window, CEditState* ts, CComp* source, CSequencer* seq)
    : CControl(window), input(ts, source, seq) {}

int32_t CTimeRuler::absoluteX(int x) const { return x + (input.timeScale ? input.timeScale->scroll.x : 0); }

void CTimeRuler::paint(CCanvas* canvas, CRect r) {
    CEditState* ts = input.timeScale;
    CApp* app = window ? window->app : nullptr;
    CLookElement* meter = element(app, "meter");
    CLookElement* loop = element(app, "loop");
    const Color back = lookWinBkgnd.fillColor;
    const Color text = meter ? readableText(meter, RGB(220, 220, 220)) : RGB(220, 220, 220);
    // The bottom 3 pixels stay outside the body and get the window background; a ruler 3 pixels
    // high or less has an empty body.
    CRect body = makeRect(0, 0, width, height > 3 ? height - 3 : 0);
    if (meter)
        drawSkinItem(canvas, body, meter, 0);
    else
        canvas->fillRect(RGB(40, 40, 40), body);
    canvas->fillRect(back, makeRect(0, body.bottom, width, height));
    if (!ts) return;
    const int32_t scrollX = ts->scroll.x;
    int32_t a = 0, b = 0;
    bool range = false;
    // While the locators are being dragged, the pending range is shown instead of the stored one.
    if (input.pressed && ts->dragKind == kEditLocators) {
        range = input.dragRange(&a, &b);
    } else if (input.timeSource) {
        int l = 0, rr = 0;
        input.timeSource->getLocators(&l, &rr);
        a = l - input.originTicks;
        b = rr - input.originTicks;
        range = true;
    }
    if (range && b > a) {
        CRect lr = makeRect(pxOf(a, ts->zoom) - scrollX + 1, 0, pxOf(b, ts->zoom) - scrollX, body.bottom);
        if (loop)
            drawSkinItem(canvas, lr, loop, 0);
        else
            canvas->fillRect(RGB(70, 90, 130), lr);
    }
    // Bars and beats with the time source's signature changes.
    std::vector<CRulerSignature> changes;
    // 4/4 stands when there is no time source; the entry at tick 0 gives the layout a signature
    // before the first change.
    int n = 4, d = 4;
    if (input.timeSource) input.timeSource->timeSignature(&n, &d);
    changes.push_back(CRulerSignature{0, n, d});
    if (input.timeSource) {
        // Steps change the signature list under the guard: the copy is
        // taken under the model lock.
        CProjectReadLock lock(input.timeSource->project);
        if (CProgram* prog = static_cast<CProgram*>(input.timeSource->programAt(-1)))
            for (CTimeSigPart* c : listItems<CTimeSigPart>(prog->timeSigs))
                changes.push_back(CRulerSignature{c->start, c->numerator, c->denominator});
    }
    const CRulerMarks marks = layoutRuler(changes, ts->zoom, scrollX, input.originTicks, r.left, r.right);
    // The marks centre on the whole ruler, its bottom strip included.
    const int32_t mid = height / 2;
    // Over the locators' range the marks stand on the loop's fill.
    const int32_t loopLeft = range && b > a ? pxOf(a, ts->zoom) - scrollX + 1 : 0;
    const int32_t loopRight = range && b > a ? pxOf(b, ts->zoom) - scrollX : 0;
    const Color loopText = readableOn(text, loop ? loop->fillColor : RGB(70, 90, 130));
    // Without a range both bounds are 0, so the test fails for every x and the plain ink is used.
    auto inkAt = [&](int32_t x) { return x >= loopLeft && x < loopRight ? loopText : text; };
    for (int32_t x : marks.beats) {
        canvas->setPenColor(inkAt(x));
        canvas->line(x, mid - 2, x, mid + 3);
    }
    // A number across the range's edge is drawn in each part's ink, each
    // clipped to its part.
    const int32_t edges[4] = {r.left, std::max(r.left, std::min(loopLeft, r.right)),
                              std::max(r.left, std::min(loopRight, r.right)), r.right};
    // Part 0 is left of the range, 1 inside it, 2 right of it. Painting 0..200 with a range of
    // 50..120 gives the edges 0, 50, 120, 200; parts without width are skipped.
    for (int part = 0; part < 3; ++part) {
        if (edges[part + 1] <= edges[part]) continue;
        // Device coordinates, inside the paint's own clip region when it has one.
        const CRect paint = canvas->paintRect;
        const bool clipped = paint.left || paint.top || paint.right || paint.bottom;
        CRect c = makeRect(edges[part] + canvas->originX, canvas->originY, edges[part + 1] + canvas->originX,
                           body.bottom + canvas->originY);
        if (clipped)
            c = makeRect(std::max(c.left, paint.left), std::max(c.top, paint.top), std::min(c.right, paint.right),
                         std::min(c.bottom, paint.bottom));
        if (c.right <= c.left || c.bottom <= c.top) continue;
        // The previous clip is kept and put back after the labels, so neither the next part nor
        // onPaint is cut to this one.
        const CRect old = canvas->setClipRect(c.left, c.top, c.right, c.bottom);
        for (const CRulerLabel& l : marks.labels) {
            char buf[16];
            wsprintfA(buf, "%d", l.bar);
            // Numbers start at least 4 pixels from the left edge. The rectangle has no positive
            // width, so textNoClip is what lets the digits show.
            const int32_t left = l.x < 4 ? 4 : l.x;
            canvas->drawText(part == 1 ? loopText : text, CStr(buf), makeRect(left, 0, l.x, body.bottom), textNoClip);
        }
        canvas->setClipRect(old.left, old.top, old.right, old.bottom);
    }
    if (onPaint) onPaint->fire(this, canvas, r);
}

void CTimeRuler::mouseDown(int x, int y, int buttons) {
    input.mouseDown(absoluteX(x), y, buttons);
    repaint();
}

void CTimeRuler::mouseMove(int x, int y, int buttons) {
    if (!(buttons & (kMouseLeft | kMouseRight | kMouseMiddle))) cursor = input.hoverCursor(absoluteX(x));
    if (input.mouseMove(absoluteX(x), y, buttons)) repaint();
}

void CTimeRuler::mouseUp(int x, int y, int buttons) {
    input.mouseUp(absoluteX(x), y, buttons);
    repaint();
    // Listeners get the control's own x, not the scrolled one, after the input object has handled
    // the release.
    if (onMouseUp) onMouseUp->fire(this, x, y, buttons);
}
