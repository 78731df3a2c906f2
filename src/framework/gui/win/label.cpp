/*
 * Draws labels, divider lines and the two-arrow stepper. Each paint method first looks for an
 * onPaint handler and, if there is one, leaves the whole drawing to it.
 */
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/divider.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

namespace {
const int kLabelInset = 4;
const int kShade = 16;
const int kStepperArrow = 4;
}  // namespace

CLabel::CLabel(CWindow* w) : CButton(w) { enabled = false; }

void CLabel::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    // A negative background means no fill, so what lies beneath stays visible; a negative
    // textColour below selects the window's text colour.
    if (background >= 0) canvas->fillRect(background, r);
    CRect t = r;
    if (alignment == textLeft) t.left += kLabelInset;
    else if (alignment == textRight) t.right -= kLabelInset;
    // Just the lowest bit of labelFlags is handed on to the text drawing.
    int flags = alignment | (labelFlags & 1);
    canvas->drawText(textColour >= 0 ? textColour : windowTextColor(), caption, t, flags);
}

// Without a panel nothing is created and null is returned, so callers must check before using the
// label.
CLabel* addTextLabel(CPanel* panel, int x, int y, int width, const CStr& text) {
    if (!panel) return nullptr;
    CLabel* label = new CLabel(panel->window);
    label->alignment = textLeft;
    label->caption = text;
    label->setBounds(x, y, width, 18);
    panel->addChild(label);
    return label;
}

void CDivider::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    Color fill = windowFillColor();
    canvas->fillRect(fill, r);
    // A dark line with a light one beside it looks like a groove. For a horizontal divider from 20
    // to 24 the dark line is at 22 and the light one at 23.
    canvas->setPenColor(brightenColor(fill, -kShade));
    if (orientation == dividerVertical) {
        int mx = (r.left + r.right) / 2;
        // A divider one pixel wide has room for the dark line only.
        if (r.right - r.left == 1) mx = r.left;
        canvas->line(mx, r.top, mx, r.bottom);
        if (r.right - r.left > 1) {
            canvas->setPenColor(brightenColor(fill, kShade));
            canvas->line(mx + 1, r.top, mx + 1, r.bottom);
        }
    } else {
        int my = (r.top + r.bottom) / 2;
        canvas->line(r.left, my, r.right, my);
        canvas->setPenColor(brightenColor(fill, kShade));
        canvas->line(r.left, my + 1, r.right, my + 1);
    }
}

void CStepper::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    drawSkinItem(canvas, r, &lookValue, 0);
    // Each arrow gets a square as wide as the control is high: at 60 by 18 they cover 0 to 18 and
    // 42 to 60.
    int side = r.bottom - r.top;
    drawArrow(canvas, colorWhite, makeRect(r.left, r.top, r.left + side, r.bottom), arrowLeft, kStepperArrow);
    drawArrow(canvas, colorWhite, makeRect(r.right - side, r.top, r.right, r.bottom), arrowRight, kStepperArrow);
}

void CStepper::mouseDown(int mx, int my, int buttons) {
    // The direction is stored before the handler fires, so it can read it. At width 41 the half is
    // 20, so 19 gives -1 and 20 gives 1.
    step = mx < width / 2 ? -1 : 1;
    if (onChange) onChange->fire(this);
}
