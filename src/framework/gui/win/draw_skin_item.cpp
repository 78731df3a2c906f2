/*
 * Draws a look element into a rectangle, first the fill and then the frame, and callFlags can
 * switch off either. Gradient and image fills need the bitmap from lookCache and draw nothing
 * without it, while a glossy fill can also be drawn directly. Shape 1 selects the variants with
 * cut corners.
 */
#include "framework/gui/bitmap.h"
#include "framework/gui/look_element.h"

namespace {

void stretchCache(CCanvas* c, CBitmap* b, CRect t) {
    c->stretchBitmap(b, t.left, t.top, t.right, t.bottom, 0, 0, b->width, b->height);
}

void drawGradientFill(CCanvas* c, CRect r, CLookElement* e) {
    CBitmap* cache = lookCache(e);
    if (!cache) return;
    int l = r.left, t = r.top, rr = r.right, b = r.bottom;
    CRect target = r;
    // Cut corners: the texture stops one pixel short of two sides, which
    // get a line of their own inside the cut.
    if (e->shape == 1 && (e->fillAlign == 2 || e->fillAlign == 4096)) {
        // For a rectangle from 0,0 to 100,20 the texture covers x 1 to 99, and the lines at x 0
        // and x 99 run from y 1 to 19, which leaves the corners free.
        target = makeRect(l + 1, t, rr - 1, b);
        c->setPenColor(e->fillColor);
        c->line(l, t + 1, l, b - 1);
        c->setPenColor(e->fillAlign == 2 ? e->fillColor2 : e->fillColor);
        c->line(rr - 1, t + 1, rr - 1, b - 1);
    } else if (e->shape == 1 && (e->fillAlign == 4 || e->fillAlign == 2048)) {
        target = makeRect(l, t + 1, rr, b - 1);
        c->setPenColor(e->fillColor);
        c->line(l + 1, t, rr - 1, t);
        c->setPenColor(e->fillAlign == 4 ? e->fillColor2 : e->fillColor);
        c->line(l + 1, b - 1, rr - 1, b - 1);
    }
    stretchCache(c, cache, target);
}

void drawGlossyFill(CCanvas* c, CRect r, CLookElement* e) {
    CRect inner = makeRect(r.left + 1, r.top, r.right - 1, r.bottom);
    // The cache is tiled, so it serves only a rectangle of its own height; at another height the
    // shading would repeat or be cut off.
    CBitmap* cache = e->cacheHeight > 0 && e->cacheHeight == r.height() ? lookCache(e) : nullptr;
    if (cache) c->tileBitmap(cache, inner.left, inner.top, inner.right, inner.bottom);
    else drawGlossy(c, inner, e->fillColor, e->effect, 0);
    // The frame in the fill colour covers the left and right columns that inner leaves out.
    if (e->shape == 1) drawRoundFrame(c, e->fillColor, r);
    else c->frameRect(e->fillColor, r);
}

}  // namespace

void drawSkinItem(CCanvas* c, CRect r, CLookElement* e, int callFlags) {
    if (!c || !e) return;
    if (!(callFlags & skinNoFill)) {
        if (e->fill == lookFillSolid) {
            if (e->shape == 1) fillRoundRect(c, e->fillColor, r);
            else c->fillRect(e->fillColor, r);
        } else if (e->fill == lookFillTexture && e->texture == lookTextureGradient) {
            drawGradientFill(c, r, e);
        } else if (e->fill == lookFillTexture && e->texture == lookTextureGlossy) {
            drawGlossyFill(c, r, e);
        } else if (e->fill == lookFillImage) {
            if (CBitmap* cache = lookCache(e)) {
                // The round frame drawn afterwards fills the two side columns. Without that frame
                // they would stay bare, so the image then takes the full width.
                bool inside = e->frame == 1 && e->shape == 1 && !(callFlags & skinNoFrame);
                CRect t = inside ? makeRect(r.left + 1, r.top, r.right - 1, r.bottom) : r;
                c->tileBitmap(cache, t.left, t.top, t.right, t.bottom);
            }
        }
    }
    if (e->frame == 1 && !(callFlags & skinNoFrame)) {
        if (e->shape == 1) drawRoundFrame(c, e->frameColor, r);
        else if (e->shape == 0) c->frameRect(e->frameColor, r);
    }
}
