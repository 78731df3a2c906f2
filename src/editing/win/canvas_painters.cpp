/*
 * Lets code that holds a toolkit canvas use painters written against the paint sink. Each function
 * puts a CCanvasSink on the stack around the canvas and hands its address, with the other
 * arguments unchanged, to the overload of the same name. No drawing decision is made here, and no
 * state outlives a call.
 */
#include "editing/win/canvas_painters.h"

#include "editing/audio_event_paint.h"
#include "editing/lane_rows_paint.h"
#include "editing/small_glyphs.h"
#include "editing/win/canvas_sink.h"
#include "framework/gui/button.h"
#include "framework/gui/control.h"

// The argument type alone picks the callee: &sink does not convert to CCanvas*, so the sink
// overload runs and the function does not call itself.
void drawKeyRows(CCanvas* c, int32_t l, int32_t t, int32_t r, int32_t b, CTrack* track, int32_t h, int32_t s) {
    CCanvasSink sink(c);
    drawKeyRows(&sink, l, t, r, b, track, h, s);
}

void drawOctaveLines(CCanvas* c, int32_t l, int32_t t, int32_t r, int32_t b, CTrack* track, int32_t h, int32_t s) {
    CCanvasSink sink(c);
    drawOctaveLines(&sink, l, t, r, b, track, h, s);
}

void drawDrumRowLines(CCanvas* c, int32_t l, int32_t t, int32_t r, int32_t b, CTrack* track, int32_t s) {
    CCanvasSink sink(c);
    drawDrumRowLines(&sink, l, t, r, b, track, s);
}

// Takes no track, unlike the row painters above: the row count and spacing come from the caller.
void drawRowLines(CCanvas* c, int32_t l, int32_t t, int32_t r, int32_t b, int32_t count, int32_t spacing) {
    CCanvasSink sink(c);
    drawRowLines(&sink, l, t, r, b, count, spacing);
}

void drawAudioFades(CCanvas* c, CProject* project, const CAudioEvent* e, double zoom, int32_t l, int32_t t, int32_t r,
                    int32_t b, Color colour, bool filled) {
    CCanvasSink sink(c);
    drawAudioFades(&sink, project, e, zoom, l, t, r, b, colour, filled);
}

// The sequencer stays ahead of the drawing target in both overloads; the sink replaces the second
// argument, not the first.
void drawAudioEvent(CSequencer* seq, CCanvas* c, CRect rect, Color colour, int32_t startTick, const CAudioEvent* e,
                    int32_t first, int32_t last, int32_t lengthTicks, double zoom) {
    CCanvasSink sink(c);
    drawAudioEvent(seq, &sink, rect, colour, startTick, e, first, last, lengthTicks, zoom);
}

void drawKeyboardGlyph(CCanvas* c, Color colour, int32_t l, int32_t t, int32_t r, int32_t b) {
    CCanvasSink sink(c);
    drawKeyboardGlyph(&sink, colour, l, t, r, b);
}

void drawArrowGlyph(CCanvas* c, Color colour, int32_t x, int32_t y) {
    CCanvasSink sink(c);
    drawArrowGlyph(&sink, colour, x, y);
}

void drawListGlyph(CCanvas* c, int32_t x, int32_t y) {
    CCanvasSink sink(c);
    drawListGlyph(&sink, x, y);
}

void drawPianoKeys(CCanvas* c, int32_t l, int32_t t, int32_t r, int32_t b, int32_t h, int32_t s) {
    CCanvasSink sink(c);
    drawPianoKeys(&sink, l, t, r, b, h, s);
}

