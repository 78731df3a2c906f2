// A window paints its background, its controls and its own frame and
// caption through the application's offscreen bitmap.

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/window.h"
#include "framework/gui/window_skin.h"

namespace {
const int kCaptionIconWidth = 20;
const int kCaptionTextInset = 4;
}  // namespace

// When beginPaint refuses, nothing is drawn and endPaint is not called; the two must stay paired.
// The frame goes on after the children so that they cannot cover it.
void CWindow::paintWindow(HDC__* deviceContext, CRect r) {
    CCanvas* c = nullptr;
    if (!app || !app->beginPaint(this, &c, r, false)) return;
    if (onPaint) {
        onPaint->fire(this, c, r);
    } else if (flags & windowFrameOnly) {
        // Only the frame strips: the children cover the rest.
        Color fill = windowFillColor();
        const int f = frameWidth;
        // makeRect takes edges, not sizes: with a frame of 4 and a caption of 18 this strip runs
        // from 0 down to 26.
        c->fillRect(fill, makeRect(0, 0, width, 2 * f + captionHeight));
        c->fillRect(fill, makeRect(0, 0, f, height));
        c->fillRect(fill, makeRect(width - f, 0, width, height));
        c->fillRect(fill, makeRect(0, height - f, width, height));
    } else {
        paintWindowBackground(c, r);
    }
    paintChildren(c, r, 0, 0);
    // A maximised child window draws no frame, and neither does one whose onPaint handler has
    // taken over the background.
    bool maximizedChild = (flags & windowMaximized) && (flags & windowChild);
    if (!onPaint && !(flags & windowNoFrame) && !maximizedChild) {
        CPoint s = getSize();
        paintWindowFrame(c, makeRect(0, 0, s.x, s.y));
    }
    app->endPaint(this, c, r, false);
}

void CWindow::paintCaption(CControl* bar, CCanvas* c, CRect r) {
    bool active = hasFocus();
    // A docked window does not hold the system focus itself, so its caption counts as active when
    // it is the frame's active window and the window holding the frame has the focus.
    if (CDockWindow* frame = getDockWindow(this))
        active = frame->activeWindow == this && frame->window && frame->window->hasFocus();
    // paintCaptionFill is called for the active caption only, and its result is the text colour to
    // use on that fill.
    Color text = active ? paintCaptionFill(c, r) : windowTextColor();
    int inset = kCaptionTextInset;
    if (onCaptionIcon) {
        onCaptionIcon->fire(this, c, makeRect(r.left, r.top, r.left + kCaptionIconWidth, r.bottom));
        // The icon's width replaces the plain inset, so the text starts 20 pixels in instead of 4.
        inset = kCaptionIconWidth;
    }
    c->drawText(text, name, makeRect(r.left + inset, r.top, r.right, r.top + captionHeight), textLeft);
}

void CWindow::captionMouseDown(CControl* bar, int mx, int my, int bits) {
    if (!(bits & mouseLeft)) return;
    if (bits & mouseDouble) {
        if (flags & windowMaximized) restore();
        else maximize();
        // Returning before frameZone is set keeps the rest of a double click from moving the
        // window.
        return;
    }
    if (flags & windowMaximized) return;
    // A nonzero zone makes CWindow::mouseMove move the window until mouseUp clears it. The offset
    // is taken from the press position each time, so savedRect must keep the starting bounds
    // throughout the drag.
    frameZone = zoneCaption;
    CPoint pos = getPosition(true);
    CPoint size = getSize();
    savedRect = {pos.x, pos.y, size.x, size.y};
}


namespace {

// size + 1 lines of 1, 3, 5 ... pixels from the tip; every second one
// when dotted.
void arrowLines(CCanvas* c, Color colour, CRect r, int direction, int size, int every) {
    c->setPenColor(colour);
    int cx = r.left + (r.right - r.left) / 2;
    int cy = r.top + (r.bottom - r.top) / 2;
    // Centres the arrow along its direction. For a size of 4 pointing down, the tip lies at cy + 2
    // and the 9 pixel base at cy - 2.
    int half = size / 2;
    for (int i = 0; i <= size; i += every) {
        switch (direction) {
            case arrowLeft: c->line(cx + half - size + i, cy - i, cx + half - size + i, cy + i + 1); break;
            case arrowRight: c->line(cx + size - half - i, cy - i, cx + size - half - i, cy + i + 1); break;
            case arrowUp: c->line(cx - i, cy + half - size + i, cx + i + 1, cy + half - size + i); break;
            case arrowDown: c->line(cx - i, cy + size - half - i, cx + i + 1, cy + size - half - i); break;
            default: return;
        }
    }
}

}  // namespace

void drawArrow(CCanvas* c, Color colour, CRect r, int direction, int size) {
    arrowLines(c, colour, r, direction, size, 1);
}

void drawArrowDotted(CCanvas* c, Color colour, CRect r, int direction, int size) {
    // With a step of 2, size 4 draws lines of 1, 5 and 9 pixels; an odd size leaves out the base
    // line.
    arrowLines(c, colour, r, direction, size, 2);
}

void drawCloseGlyph(CCanvas* c, Color colour, CRect r) {
    c->setPenColor(colour);
    int l = r.left + 3, t = r.top + 3, rr = r.right - 3, b = r.bottom - 3;
    // Each diagonal two pixels thick: the line and its neighbours on either side.
    c->line(l, t, rr, b);
    c->line(l + 1, t, rr, b - 1);
    c->line(l, t + 1, rr - 1, b);
    // A line's end pixel is not drawn, so this diagonal starts at rr - 1 and ends at l - 1 to
    // cover the same columns as the first. In a 16 pixel square at the origin both span 3 to 12.
    c->line(rr - 1, t, l - 1, b);
    c->line(rr - 2, t, l - 1, b - 1);
    c->line(rr - 1, t + 1, l, b);
}
