/*
 * Carries out the sink's drawing calls on a toolkit canvas, turning four loose coordinates into
 * the rectangles the toolkit takes and adding the colour last set. Most calls pass straight
 * through; drawing an element inside a clip also narrows the canvas's clip state and puts it back
 * afterwards.
 */
#include "editing/win/canvas_sink.h"

void CCanvasSink::line(int x0, int y0, int x1, int y1) {
    // The pen belongs to the canvas and other painters change it too, so it is set again for each
    // line.
    canvas->setPenColor(color);
    canvas->line(x0, y0, x1, y1);
}

void CCanvasSink::fillRect(int x0, int y0, int x1, int y1) { canvas->fillRect(color, makeRect(x0, y0, x1, y1)); }

void CCanvasSink::frameRect(int x0, int y0, int x1, int y1) { canvas->frameRect(color, makeRect(x0, y0, x1, y1)); }

void CCanvasSink::drawText(int x0, int y0, int x1, int y1, const CStr& text, int flags) {
    canvas->drawText(color, text, makeRect(x0, y0, x1, y1), flags);
}

void CCanvasSink::drawElement(CLookElement* e, int x0, int y0, int x1, int y1) {
    // A null element draws nothing.
    if (e) drawSkinItem(canvas, makeRect(x0, y0, x1, y1), e, 0);
}

void CCanvasSink::drawElementIn(CLookElement* e, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0,
                                int cx1, int cy1) {
    if (!e) return;
    // The clip in device coordinates, inside what the paint may reach: both
    // the canvas's own clip (direct pixel writes) and the GDI region.
    const int ox = canvas->originX, oy = canvas->originY;
    // The clip arrives relative to the canvas origin: with originX 100, a cx0 of 10 becomes 110.
    CRect c = makeRect(cx0 + ox, cy0 + oy, cx1 + ox, cy1 + oy);
    const CRect k = canvas->clip;
    // An all-zero rectangle counts as no limit; intersecting with it would leave nothing to draw.
    if (k.left || k.top || k.right || k.bottom)
        c = makeRect(maxInt(c.left, k.left), maxInt(c.top, k.top), minInt(c.right, k.right),
                     minInt(c.bottom, k.bottom));
    const CRect paint = canvas->paintRect;
    if (paint.left || paint.top || paint.right || paint.bottom)
        c = makeRect(maxInt(c.left, paint.left), maxInt(c.top, paint.top), minInt(c.right, paint.right),
                     minInt(c.bottom, paint.bottom));
    // Leaves before any canvas state is changed, so there is nothing to restore.
    if (c.right <= c.left || c.bottom <= c.top) return;
    const CRect savedClip = canvas->clip;
    canvas->clip = c;
    const CRect savedRegion = canvas->setClipRect(c.left, c.top, c.right, c.bottom);
    // The element keeps its full rectangle in canvas coordinates, so clipping cuts it off and does
    // not squeeze it.
    drawSkinItem(canvas, makeRect(x0, y0, x1, y1), e, flags);
    canvas->setClipRect(savedRegion.left, savedRegion.top, savedRegion.right, savedRegion.bottom);
    canvas->clip = savedClip;
}

void CCanvasSink::fillRoundRect(int x0, int y0, int x1, int y1) {
    ::fillRoundRect(canvas, color, makeRect(x0, y0, x1, y1));
}

void CCanvasSink::roundFrame(int x0, int y0, int x1, int y1) { drawRoundFrame(canvas, color, makeRect(x0, y0, x1, y1)); }

// Back from device to canvas coordinates: a clip starting at 150 with origin 100 gives 50.
int CCanvasSink::clipLeft() const { return canvas->clip.left - canvas->originX; }
