/*
 * Shows an integer that can be changed by dragging, right-clicking, Ctrl+wheel or typing. Without
 * focus it paints the formatted value itself and treats mouse movement as a drag; with focus it
 * passes painting and mouse moves to CEdit. Gaining focus copies the value into the text, and
 * Return or losing focus reads it back. New values pass through clampValue before they are stored.
 */
#include "framework/gui/value_box.h"

#include <cmath>

#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"

namespace {
const float kBarMix = 0.1f;
const int kValueBoxShiftWheelStep = 10;
}  // namespace

CValueBox::CValueBox(CWindow* w) : CEdit(w) {
    type = 1;
    selectAllOnFocus = true;
}

CValueBox::~CValueBox() { delete onFormat; }

void CValueBox::changed() {
    if (onChange) onChange->fire(this);
}

CStr CValueBox::valueText() { return intToStr(value + displayOffset); }

void CValueBox::setValue(int v) {
    v = clampValue(v);
    if (v == value) return;
    value = v;
    if (liveNotify) changed();
}

// Undoes the display offset: with an offset of 1 the value 4 is shown as 5, and a typed 8 gives 7.
// Text that is not a number falls back to the shown value, so the value stays as it was.
int CValueBox::typedValue() const { return strToIntDef(text, value + displayOffset) - displayOffset; }

void CValueBox::paint(CCanvas* canvas, CRect r) {
    if (isFocused()) {
        CEdit::paint(canvas, r);
        return;
    }
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    CStr shown = prefix + valueText() + suffix;
    // The handler gets a pointer to the finished string and can replace it, prefix and suffix
    // included.
    if (onFormat) onFormat->fire(this, &shown, value);
    if (drawElement && backgroundMode != -2) drawSkinItem(canvas, r, &lookValue, 0);
    if (showBar && maxValue != 0) {
        Color bar = mixColor(lookValue.fillColor, lookValue.textColor, kBarMix);
        // Rounds to the nearest pixel: value 50 of 200 in a box 102 wide gives 25 of the 100 inner
        // pixels.
        int w = static_cast<int>(std::floor(double(value) / maxValue * (width - 2) + 0.5));
        canvas->fillRect(bar, makeRect(r.left + 1, r.top + 1, r.left + 1 + w, r.bottom - 1));
    }
    // A negative valueColour means the skin's own text colour.
    Color c = valueColour >= 0 ? valueColour : lookValue.textColor;
    canvas->drawText(c, shown, makeRect(r.left + 2, r.top, r.right - 4, r.bottom), textAlignment);
}

void CValueBox::mouseDown(int mx, int my, int buttons) {
    // A double click starts editing when clickFocuses is set. A single click on an unfocused box
    // begins a drag instead.
    if (clickFocuses && ((buttons & mouseDouble) || isFocused())) {
        if (!isFocused() && window) window->setFocusedChild(this);
        CEdit::mouseDown(mx, my, buttons);
        return;
    }
    if (buttons & mouseLeft) {
        CPoint p = cursorPosition();
        dragStartX = p.x;
        dragStartY = p.y;
        dragStartValue = value;
        repaint();
    }
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
}

void CValueBox::mouseMove(int mx, int my, int buttons) {
    if (isFocused()) {
        CEdit::mouseMove(mx, my, buttons);
        return;
    }
    if (!(buttons & mouseLeft) || !window || window->pressed != this) return;
    CPoint p = cursorPosition();
    int d = (p.x - dragStartX) + (dragStartY - p.y);  // right and up count positive
    int oldStep = step;
    // Two pixels count as one unit: with sensitivity 5, d 37 gives 18 and then 3 steps, while d -9
    // gives none. A sensitivity of 0 turns dragging off and avoids a division by zero.
    int steps = sensitivity > 0 ? d / 2 / sensitivity : 0;  // truncated toward zero
    int v = clampValue(dragStartValue + steps * dragScale * step);
    if (v != value) {
        value = v;
        if (liveNotify) changed();
    }
    if (step != oldStep) {
        // A handler changed the step: the drag goes on from here.
        dragStartX = p.x;
        dragStartY = p.y;
        dragStartValue = value;
    }
    repaint();
}

void CValueBox::mouseUp(int mx, int my, int buttons) {
    // Without liveNotify the drag stayed silent, so one change is reported at release, provided
    // the value differs from the one at the press.
    if ((buttons & mouseLeft) && !liveNotify && value != dragStartValue) changed();
    // A right click released inside the box subtracts 1 in the left half and adds 1 in the right
    // half.
    if ((buttons & mouseRight) && mx >= 0 && mx < width && my >= 0 && my < height) {
        int v = clampValue(value + (mx < width / 2 ? -1 : 1));
        if (v != value) {
            value = v;
            changed();
        }
    }
    repaint();
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
}

bool CValueBox::keyDown(int key, int modifiers) {
    if (key != keyReturn) return CEdit::keyDown(key, modifiers);
    int v = clampValue(typedValue());
    if (v != value) value = v;
    giveUpFocus();
    return true;
}

void CValueBox::focus(bool gained) {
    if (gained) {
        // Set before CEdit::focus runs, so the base class starts from the current value and not
        // from text left by an earlier edit.
        text = valueText();
    } else {
        int v = clampValue(typedValue());
        if (v != value) value = v;
    }
    CEdit::focus(gained);
}

bool CValueBox::wheel(int mx, int my, int modifiers, int delta, int extra) {
    if (!(modifiers & modCtrl)) return false;
    int s = delta != 0 ? delta : extra;
    int d = (s > 0) - (s < 0);
    if (modifiers & modShift) d *= kValueBoxShiftWheelStep;
    int v = clampValue(value + d);
    if (v != value) {
        value = v;
        changed();
        repaint();
    }
    return true;
}
