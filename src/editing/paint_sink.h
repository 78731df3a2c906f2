#pragma once
// Where the editors' painters draw: a canvas on Windows (win/canvas_sink),
// a recorder in tests and the native builds. Coordinates are the canvas's;
// right and bottom are exclusive; a line leaves out its last point.

#include <climits>

#include "engine/audio_file.h"  // CWaveSink
#include "framework/base/str.h"
#include "framework/gui/color.h"
#include "framework/gui/look_element.h"
#include "framework/gui/look_image.h"

// How far past the view a look element's rectangle given to drawElementIn
// may reach: a gradient or an image is laid out over the whole rectangle of
// anything within a million pixels of the view; only what lies further out
// is laid out from this distance (an image from whole tiles past it). GDI's
// coordinates hold it, and the toolkit draws only the clip's share of it.
constexpr int kElementReach = 1 << 20;

// The left (across) or top edge of an element's rectangle, held to within
// kElementReach of the view at 0. An image's tiles are counted from that
// edge, so it moves by whole tiles (the cache the toolkit tiles with): the
// tiles stay in their places as the view scrolls.
inline int64_t elementStart(const CLookElement* e, int64_t v, bool across) {
    if (v >= -kElementReach) return v;
    int64_t step = 1;
    if (e && e->fill == lookFillImage && e->fillImage) {
        const int32_t want = across ? e->cacheWidth : e->cacheHeight;
        const int32_t own = across ? e->fillImage->width : e->fillImage->height;
        const int32_t size = want >= 1 ? want : own;
        if (size >= 1) step = size < maxLookCacheSize ? size : maxLookCacheSize;
    }
    return v + (-kElementReach - v) / step * step;
}

class CPaintSink : public CWaveSink {
public:
    // The colour of the lines, fills, frames and texts that follow.
    virtual void setColor(Color c) = 0;
    virtual void frameRect(int x0, int y0, int x1, int y1) = 0;
    // flags as CCanvas::drawText (textLeft, textRight, textNoClip ...).
    virtual void drawText(int x0, int y0, int x1, int y1, const CStr& text, int flags) = 0;
    // A look element's fill and frame over the rectangle: on a canvas as the
    // toolkit paints it (shape, texture), here its solid colours.
    virtual void drawElement(CLookElement* e, int x0, int y0, int x1, int y1) {
        if (!e) return;
        if (e->fill != lookFillNone) {
            setColor(e->fillColor);
            fillRect(x0, y0, x1, y1);
        }
        if (e->frame) {
            setColor(e->frameColor);
            frameRect(x0, y0, x1, y1);
        }
    }
    // A look element over (x0, y0)..(x1, y1) as drawSkinItem paints it with
    // the flags (skinNoFrame, skinNoFill), drawn only inside the clip
    // (cx0, cy0)..(cx1, cy1): a gradient or an image keeps the layout of the
    // whole rectangle whatever piece of it is painted. Here its solid colours.
    virtual void drawElementIn(CLookElement* e, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0, int cx1,
                               int cy1) {
        if (!e) return;
        auto cut = [&](int a0, int b0, int a1, int b1) {
            a0 = a0 > cx0 ? a0 : cx0;
            b0 = b0 > cy0 ? b0 : cy0;
            a1 = a1 < cx1 ? a1 : cx1;
            b1 = b1 < cy1 ? b1 : cy1;
            if (a0 < a1 && b0 < b1) fillRect(a0, b0, a1, b1);
        };
        if (!(flags & skinNoFill) && e->fill != lookFillNone) {
            setColor(e->fillColor);
            cut(x0, y0, x1, y1);
        }
        if (!(flags & skinNoFrame) && e->frame == 1 && x1 > x0 && y1 > y0) {
            setColor(e->frameColor);
            cut(x0, y0, x1, y0 + 1);
            cut(x0, y1 - 1, x1, y1);
            cut(x0, y0, x0 + 1, y1);
            cut(x1 - 1, y0, x1, y1);
        }
    }
    // A filled rectangle with its four corner pixels cut, and a one-pixel
    // outline with cut corners (on a canvas the toolkit's fillRoundRect and
    // drawRoundFrame).
    virtual void fillRoundRect(int x0, int y0, int x1, int y1) {
        if (x1 - x0 < 3 || y1 - y0 < 3) {
            fillRect(x0, y0, x1, y1);
            return;
        }
        fillRect(x0 + 1, y0, x1 - 1, y0 + 1);
        fillRect(x0, y0 + 1, x1, y1 - 1);
        fillRect(x0 + 1, y1 - 1, x1 - 1, y1);
    }
    virtual void roundFrame(int x0, int y0, int x1, int y1) {
        if (x1 - x0 < 3 || y1 - y0 < 3) {
            frameRect(x0, y0, x1, y1);
            return;
        }
        line(x0 + 1, y0, x1 - 1, y0);
        line(x0 + 1, y1 - 1, x1 - 1, y1 - 1);
        line(x0, y0 + 1, x0, y1 - 1);
        line(x1 - 1, y0 + 1, x1 - 1, y1 - 1);
    }
    // The left edge of what can be seen (lines need not start further left).
    virtual int clipLeft() const { return INT_MIN; }
    void text(int x0, int y0, int x1, int y1, const char* t) override { drawText(x0, y0, x1, y1, CStr(t), 2); }
};
