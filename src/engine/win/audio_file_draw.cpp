/*
 * Draws an audio file's waveform on a canvas. drawWave wraps the canvas and one colour in a sink,
 * and the file's drawWaveSteps is given that sink to draw through. A null canvas or file draws
 * nothing.
 */
#include "engine/audio_file_draw.h"

namespace {
class CanvasWaveSink : public CWaveSink {
public:
    CanvasWaveSink(CCanvas* c, Color col) : canvas(c), color(col) {}
    void line(int x0, int y0, int x1, int y1) override {
        canvas->setPenColor(color);
        canvas->line(x0, y0, x1, y1);
    }
    void fillRect(int x0, int y0, int x1, int y1) override { canvas->fillRect(color, makeRect(x0, y0, x1, y1)); }
    void text(int x0, int y0, int x1, int y1, const char* t) override {
        canvas->drawText(color, CStr(t), makeRect(x0, y0, x1, y1), textLeft);
    }

private:
    // Borrowed, not owned: the sink lives on drawWave's stack for a single call.
    CCanvas* canvas;
    Color color;
};
}  // namespace

void drawWave(CCanvas* canvas, CAudioFile* file, int x0, int y0, int x1, int y1, double pixelsPerFrame, Color color,
              int regionStart, int regionEnd, bool detail, int, int reverse) {
    if (!canvas || !file) return;
    CanvasWaveSink sink(canvas, color);
    file->drawWaveSteps(sink, x0, y0, x1, y1, pixelsPerFrame, regionStart, regionEnd, detail, reverse);
}
