#include "grid_paint.h"

#include <algorithm>

#include "framework/gui/canvas.h"
#include "framework/gui/view_look_elements.h"
#include "song_look_elements.h"

namespace {

constexpr int32_t kCorner = 3;
constexpr int32_t kNameHeight = 20;

int32_t clampTo(int64_t v, int64_t lo, int64_t hi) { return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v)); }

// Fills within the clip, lines and frames with their ends at most a pixel
// beyond it (an edge outside stays outside); lines here run straight
// across or down. A part may reach a billion pixels past the view.
void clippedFill(CPaintSink* s, const CGridClip& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int32_t l = clampTo(x1, c.x1, c.x2), t = clampTo(y1, c.y1, c.y2);
    const int32_t r = clampTo(x2, c.x1, c.x2), b = clampTo(y2, c.y1, c.y2);
    if (l < r && t < b) s->fillRect(l, t, r, b);
}

void clippedLine(CPaintSink* s, const CGridClip& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int64_t l = int64_t(c.x1) - 1, r = int64_t(c.x2) + 1, t = int64_t(c.y1) - 1, b = int64_t(c.y2) + 1;
    s->line(clampTo(x1, l, r), clampTo(y1, t, b), clampTo(x2, l, r), clampTo(y2, t, b));
}

void clippedFrame(CPaintSink* s, const CGridClip& c, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    const int64_t l = int64_t(c.x1) - 1, r = int64_t(c.x2) + 1, t = int64_t(c.y1) - 1, b = int64_t(c.y2) + 1;
    s->frameRect(clampTo(x1, l, r), clampTo(y1, t, b), clampTo(x2, l, r), clampTo(y2, t, b));
}

// Every other pixel from lo (inclusive) to hi (exclusive) at the fixed
// coordinate, only where the clip's span [from, to) meets it: the dots
// keep their places counted from lo.
template <typename Dot>
void dots(int64_t lo, int64_t hi, int32_t from, int32_t to, Dot dot) {
    int64_t first = lo < from ? from : lo;
    if ((first - lo) & 1) ++first;
    const int64_t end = hi < to ? hi : to;
    for (int64_t v = first; v < end; v += 2) dot(static_cast<int32_t>(v));
}

// A horizontal or vertical run, every other pixel when dotted.
void run(CPaintSink* s, const CGridClip& c, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool dotted) {
    if (!dotted) {
        clippedLine(s, c, x0, y0, x1, y1);
        return;
    }
    if (y0 == y1) {
        if (y0 < c.y1 || y0 >= c.y2) return;
        dots(std::min(x0, x1), std::max(x0, x1), c.x1, c.x2, [&](int32_t x) { s->fillRect(x, y0, x + 1, y0 + 1); });
    } else {
        if (x0 < c.x1 || x0 >= c.x2) return;
        dots(std::min(y0, y1), std::max(y0, y1), c.y1, c.y2, [&](int32_t y) { s->fillRect(x0, y, x0 + 1, y + 1); });
    }
}

// The rectangles of a part's body: the whole box, or for a ghost the box
// inset by a pixel at the sides and cut diagonally at the corners (a few
// rows at the top and the bottom, one rectangle between).
template <typename Span>
void bodySpans(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool ghost, Span span) {
    if (x2 <= x1 || y2 <= y1) return;
    if (!ghost) {
        span(x1, y1, x2, y2);
        return;
    }
    const int32_t l = x1 + 1, r = x2 - 1;
    for (int32_t y = y1; y < y2; ++y) {
        const int32_t fromTop = y - y1, fromBottom = y2 - 1 - y;
        const int32_t inset = std::max(0, kCorner - std::min(fromTop, fromBottom));
        if (inset == 0 && y2 - y > kCorner) {
            const int32_t last = y2 - kCorner;
            span(l, y, r, last);
            y = last - 1;
            continue;
        }
        if (l + inset < r - inset) span(l + inset, y, r - inset, y + 1);
    }
}

void fillBody(CPaintSink* s, const CGridClip& c, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool ghost) {
    bodySpans(x1, y1, x2, y2, ghost,
              [&](int32_t a0, int32_t b0, int32_t a1, int32_t b1) { clippedFill(s, c, a0, b0, a1, b1); });
}

// An element's rectangle, laid out whole, held within kElementReach of the
// view: a part may reach a billion pixels past it. The bound does not
// depend on the clip, so that a repaint of a piece shows what a whole
// paint shows there.
int32_t nearView(int64_t v, int32_t size) { return clampTo(v, -kElementReach, int64_t(size) + kElementReach); }

// Its left or top edge: an image's moves by whole tiles (elementStart).
int32_t nearViewStart(const CLookElement* e, int64_t v, int32_t size, bool across) {
    return clampTo(elementStart(e, v, across), -kElementReach - maxLookCacheSize, int64_t(size) + kElementReach);
}

// The element over (x1, y1)..(x2, y2) with drawSkinItem's flags, inside
// the clip and the span (a0, b0)..(a1, b1).
void elementIn(CPaintSink* s, const CGridClip& c, CLookElement* e, int flags, int64_t x1, int64_t y1, int64_t x2,
               int64_t y2, int64_t a0, int64_t b0, int64_t a1, int64_t b1, int32_t w, int32_t h) {
    const int32_t cx0 = clampTo(a0, c.x1, c.x2), cy0 = clampTo(b0, c.y1, c.y2);
    const int32_t cx1 = clampTo(a1, c.x1, c.x2), cy1 = clampTo(b1, c.y1, c.y2);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    s->drawElementIn(e, flags, nearViewStart(e, x1, w, true), nearViewStart(e, y1, h, false),
                     nearView(x2, w), nearView(y2, h), cx0, cy0, cx1, cy1);
}

// A selected part's body painted as the look element, without its frame.
void elementBody(CPaintSink* s, const CGridClip& c, CLookElement* e, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                 bool ghost, int32_t w, int32_t h) {
    const int32_t l = ghost ? x1 + 1 : x1, r = ghost ? x2 - 1 : x2;
    bodySpans(x1, y1, x2, y2, ghost, [&](int32_t a0, int32_t b0, int32_t a1, int32_t b1) {
        elementIn(s, c, e, skinNoFrame, l, y1, r, y2, a0, b0, a1, b1, w, h);
    });
}

}  // namespace

CGridColors gridColorsFromLook() {
    CGridColors c;
    c.grid = lookGrid.fillColor;
    c.beats = lookGridBeats.fillColor;
    c.partFill = lookPart.fillColor;
    c.partFrame = lookPart.frameColor;
    c.partText = lookPart.textColor;
    c.selFill = lookPartSel.fillColor;
    c.selFrame = lookPartSel.frameColor;
    c.selText = lookPartSel.textColor;
    c.selection = lookSelection.fillColor;
    c.selectionFrame = lookSelection.frameColor;
    c.line = lookEventSel.fillColor;
    c.gridElement = &lookGrid;
    c.selectionElement = &lookSelection;
    c.selectedPartElement = &lookPartSel;
    return c;
}

void drawPartFrame(CPaintSink* s, const CGridClip& clip, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool square,
                   bool dotted, Color frame, const CStr& name, Color text) {
    s->setColor(frame);
    const int32_t r = x2 - 1, b = y2 - 1;
    if (square) {
        run(s, clip, x1, y1, x2, y1, dotted);
        run(s, clip, r, y1, r, y2, dotted);
        run(s, clip, x1, b, x2, b, dotted);
        run(s, clip, x1, y1, x1, y2, dotted);
    } else {
        const int32_t c = kCorner;
        run(s, clip, x1 + c, y1, x2 - c, y1, dotted);
        run(s, clip, r, y1 + c, r, y2 - c, dotted);
        run(s, clip, x1 + c, b, x2 - c, b, dotted);
        run(s, clip, x1, y1 + c, x1, y2 - c, dotted);
        // The corners, one pixel per step.
        for (int32_t i = 0; i < c; ++i) {
            clippedFill(s, clip, x1 + c - i - 1, y1 + i + 1, x1 + c - i, y1 + i + 2);
            clippedFill(s, clip, r - c + i + 1, y1 + i + 1, r - c + i + 2, y1 + i + 2);
            clippedFill(s, clip, x1 + c - i - 1, b - i - 1, x1 + c - i, b - i);
            clippedFill(s, clip, r - c + i + 1, b - i - 1, r - c + i + 2, b - i);
        }
    }
    if (int64_t(x2) - x1 > 16) {
        s->setColor(text);
        s->drawText(x1 + 4, y1, x2, y1 + kNameHeight, name, textLeft);
    }
}

void paintGridSnapshot(CPaintSink* s, const CGridSnapshot& g, const CGridColors& c, int32_t cx1, int32_t cy1,
                       int32_t cx2, int32_t cy2) {
    cx1 = std::max(cx1, 0);
    cy1 = std::max(cy1, 0);
    cx2 = std::min(cx2, g.width);
    cy2 = std::min(cy2, g.height);
    if (cx2 <= cx1 || cy2 <= cy1) return;
    const CGridClip clip{cx1, cy1, cx2, cy2};
    // The background over the whole grid, whatever piece of it is painted.
    if (c.gridElement) {
        s->drawElementIn(c.gridElement, 0, 0, 0, g.width, g.height, cx1, cy1, cx2, cy2);
    } else {
        s->setColor(c.grid);
        s->fillRect(cx1, cy1, cx2, cy2);
    }
    if (g.rubberBand) {
        const CFrameBox& b = g.band;
        if (c.selectionElement) {
            elementIn(s, clip, c.selectionElement, skinNoFrame, b.x1, b.y1, b.x2, b.y2, b.x1, b.y1, b.x2, b.y2, g.width,
                      g.height);
        } else {
            s->setColor(c.selection);
            clippedFill(s, clip, b.x1, b.y1, b.x2, b.y2);
        }
    }
    std::vector<int32_t> xs;
    barLinePositions(g.numerator, g.denominator, g.changes, g.zoom, g.scrollX, cx1, cx2, &xs);
    s->setColor(c.beats);
    for (int32_t x : xs) s->fillRect(x, cy1, x + 1, cy2);
    s->setColor(c.partFill);
    for (const CFrameBox& f : g.folderFrames) clippedFrame(s, clip, f.x1, f.y1, f.x2, f.y2);
    for (const CPartBox& p : g.parts) {
        // Only what meets the clip rectangle.
        if (p.x2 + 1 < cx1 || p.x1 >= cx2 || p.y2 < cy1 || p.y1 >= cy2) continue;
        const bool own = g.partOutline == 0 && p.colour != -1;
        const Color fill = p.selectedLook ? c.selFill : (own ? p.colour : c.partFill);
        if (p.fits && !p.muted) {
            const int32_t bottom = p.laneOpen ? p.y1 + 1 + kNameHeight : p.y2 - 1;
            if (p.selectedLook && c.selectedPartElement) {
                elementBody(s, clip, c.selectedPartElement, p.x1, p.y1 + 1, p.x2 + 1, std::min(bottom, p.y2 - 1),
                            p.ghost, g.width, g.height);
            } else {
                s->setColor(fill);
                fillBody(s, clip, p.x1, p.y1 + 1, p.x2 + 1, std::min(bottom, p.y2 - 1), p.ghost);
            }
            if (g.partOutline && p.colour != -1) {
                s->setColor(p.colour);
                for (int32_t i = 0; i < 3; ++i) {
                    const int32_t in = p.ghost ? kCorner - i : 0;
                    clippedLine(s, clip, p.x1 + in, p.y1 + 1 + i, p.x2 + 1 - in, p.y1 + 1 + i);
                }
            }
        }
        g.content.replay(s, p.contentFrom, p.contentTo, cx1, cy1, cx2, cy2);
        // The name on what lies under it: the part's fill (a track's own
        // colour may be light or dark), or the grid where no fill is drawn.
        const Color under = p.fits && !p.muted ? fill : c.grid;
        drawPartFrame(s, clip, p.x1, p.y1, p.x2 + 1, p.y2, !p.ghost, p.muted, p.selectedLook ? c.selFrame : c.partFrame,
                      p.name, readableOn(p.selectedLook ? c.selText : c.partText, under));
    }
    if (g.rubberBand) {
        const CFrameBox& b = g.band;
        if (c.selectionElement) {
            elementIn(s, clip, c.selectionElement, skinNoFill, b.x1, b.y1, int64_t(b.x2) + 1, int64_t(b.y2) + 1,
                      int64_t(b.x1) - 1, int64_t(b.y1) - 1, int64_t(b.x2) + 2, int64_t(b.y2) + 2, g.width, g.height);
        } else {
            s->setColor(c.selectionFrame);
            clippedFrame(s, clip, b.x1, b.y1, int64_t(b.x2) + 1, int64_t(b.y2) + 1);
        }
    }
    // The line tool's line runs between two pointer positions, near the
    // view: the sink clips it.
    if (g.line) {
        s->setColor(c.line);
        s->line(g.lineEnds.x1, g.lineEnds.y1, g.lineEnds.x2, g.lineEnds.y2);
    }
}
