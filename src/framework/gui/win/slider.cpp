/*
 * Draws a slider with its position printed on the thumb, or hands painting to onPaint, and steps
 * the position by Ctrl+wheel, passing the old position to changedByUser after each step.
 */
#include "framework/gui/slider.h"

#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"

namespace {
const int kThumbLength = 16;
const int kShiftWheelStep = 10;
}  // namespace

CSlider::CSlider(CWindow* w) : CScrollBar(w) {
    type = 2;
    reversed = true;
    arrowSize = 0;
    thumbLength = kThumbLength;
    setPosition(0);
}

void CSlider::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    canvas->fillRect(trackColour, r);
    CStr pos = intToStr(position);
    if (vertical) {
        if (minimum == maximum) return;
        // Reversed, the thumb is measured up from the bottom: with r.bottom 100, length 16 and
        // thumbPos 0 it spans 84 to 100.
        int ty = reversed ? r.bottom - thumbLength - thumbPos : r.top + thumbPos;
        CRect t = makeRect(r.left + 2, ty, r.right - 2, ty + thumbLength);
        drawRoundFrame(canvas, colorBlack, t);
        canvas->drawText(colorWhite, pos, t, textLeft);
        return;
    }
    if (!label.isEmpty()) canvas->drawText(colorWhite, label, r, textRight);
    CRect t = makeRect(r.left + thumbPos, r.top + 2, r.left + thumbPos + thumbLength, r.bottom - 2);
    canvas->frameRect(colorBlack, t);
    canvas->drawText(colorWhite, pos, t, 0);
}

bool CSlider::wheel(int x, int y, int modifiers, int delta, int extra) {
    if (!(modifiers & modCtrl)) return false;
    // Just the sign of delta counts: 120 gives 1 and -240 gives -1, or 10 and -10 with Shift.
    int d = (delta > 0) - (delta < 0);
    if (modifiers & modShift) d *= kShiftWheelStep;
    int old = position;
    setPosition(position + d);
    changedByUser(old);
    return true;
}
