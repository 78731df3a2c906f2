/*
 * Shows a short text in a frameless window that fits its own width to the text. Measuring needs a
 * canvas, so it waits for the first paint after show.
 */
#include "framework/gui/hint_window.h"

#include "framework/gui/canvas.h"
#include "framework/gui/window_skin.h"

namespace {
const int32_t kHintFlags = 0x2000000 | windowNoFrame;
const int32_t kTextPadding = 16;
}  // namespace

CHintWindow::CHintWindow(CWindow* owner)
    : CWindow(owner ? owner->app : nullptr, owner, kHintFlags, "", 0, 0, 128, toolbarHeight) {
    text = "Testing";
    CControl* body = new CControl(this);
    body->setAnchors(anchorStretch, 0, 0);
    body->onPaint = new CPaintDelegate(this, &CHintWindow::paintText);
    addChild(body);
}

void CHintWindow::show(bool activate) {
    // Marks the width as unknown, so a text changed since the last showing is measured again.
    textWidth = -1;
    CWindow::show(activate);
}

void CHintWindow::paintText(CControl* sender, CCanvas* canvas, CRect r) {
    if (textWidth == -1) {
        // A text 100 wide gives a window 116 wide.
        textWidth = canvas->textWidth(text) + kTextPadding;
        setSize(textWidth, toolbarHeight);
        resize();
    }
    Color c = paintHintFill(canvas, r);
    canvas->drawText(c, text, r, 0);
}
