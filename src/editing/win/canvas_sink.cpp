#include "editing/win/canvas_sink.h"

void CCanvasSink::line(int x0, int y0, int x1, int y1) {
    canvas->setPenColor(color);
    canvas->line(x0, y0, x1, y1);
}

void CCanvasSink::fillRect(int x0, int y0, int x1, int y1) { canvas->fillRect(color, makeRect(x0, y0, x1, y1)); }

void CCanvasSink::frameRect(int x0, int y0, int x1, int y1) { canvas->frameRect(color, makeRect(x0, y0, x1, y1)); }

void CCanvasSink::drawText(int x0, int y0, int x1, int y1, const CStr& text, int flags) {
    canvas->drawText(color, text, makeRect(x0, y0, x1, y1), flags);
}

void CCanvasSink::drawElement(CLookElement* e, int x0, int y0, int x1, int y1) {
    if (e) drawSkinItem(canvas, makeRect(x0, y0, x1, y1), e, 0);
}

void CCanvasSink::fillRoundRect(int x0, int y0, int x1, int y1) {
    ::fillRoundRect(canvas, color, makeRect(x0, y0, x1, y1));
}

void CCanvasSink::roundFrame(int x0, int y0, int x1, int y1) { drawRoundFrame(canvas, color, makeRect(x0, y0, x1, y1)); }

int CCanvasSink::clipLeft() const { return canvas->clip.left - canvas->originX; }
