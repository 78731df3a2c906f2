/*
 * Adapts a toolkit canvas to the sink interface that the editors' painters draw on. The colour is
 * kept between calls, so a painter sets it once and then issues shapes and text in it.
 */
#pragma once
// The editors' paint sink over a toolkit canvas.

#include "editing/paint_sink.h"
#include "framework/gui/canvas.h"

class CCanvasSink : public CPaintSink {
public:
    explicit CCanvasSink(CCanvas* canvas) : canvas(canvas) {}

    void setColor(Color c) override { color = c; }
    void line(int x0, int y0, int x1, int y1) override;
    void fillRect(int x0, int y0, int x1, int y1) override;
    void frameRect(int x0, int y0, int x1, int y1) override;
    void drawText(int x0, int y0, int x1, int y1, const CStr& text, int flags) override;
    void drawElement(CLookElement* e, int x0, int y0, int x1, int y1) override;
    void drawElementIn(CLookElement* e, int flags, int x0, int y0, int x1, int y1, int cx0, int cy0, int cx1,
                       int cy1) override;
    void fillRoundRect(int x0, int y0, int x1, int y1) override;
    void roundFrame(int x0, int y0, int x1, int y1) override;
    int clipLeft() const override;

private:
    // Borrowed: the canvas must outlive the sink, which does not delete it.
    CCanvas* canvas;
    Color color = 0;
};
