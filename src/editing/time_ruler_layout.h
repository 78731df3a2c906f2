#pragma once
// The time ruler above a time-line view, without a window: where its beat
// marks and bar numbers go, which locator edge lies under x, and what its
// presses and releases do to the locators and the song position.
//
// Pixels: px(t) = round(t x zoom / 960), ticks(x) = round(x x 960 / zoom);
// mouse x positions are content positions (scroll added).

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CComp;
class CEditState;
class CProgram;
class CSequencer;

// Labelled bars stay at least this far apart.
constexpr int32_t kRulerLabelSpacing = 24;
// Beat marks only when a quarter note is wider than this.
constexpr int32_t kRulerBeatMarkMinQuarter = 7;
// Cursors of the shared table: the arrow, the west-east sizing arrows.
constexpr int32_t kRulerCursorArrow = 1, kRulerCursorWestEast = 5;

struct CRulerSignature {
    int32_t start;  // ticks
    int32_t numerator, denominator;
};

struct CRulerLabel {
    int32_t x;  // of the bar line, grid pixels
    int32_t bar;  // counted from 1
};

struct CRulerMarks {
    std::vector<int32_t> beats;  // x of each beat mark (bar starts have none)
    std::vector<CRulerLabel> labels;
};

// The marks between x0 and x1 (grid pixels) for the signature changes in
// order (the first applies from tick 0; an empty list is 4/4).
CRulerMarks layoutRuler(const std::vector<CRulerSignature>& changes, double zoom, int32_t scrollX,
                        int32_t originTicks, int32_t x0, int32_t x1);
// Bars per label: 1, doubled while a run of them is narrower than the
// spacing.
int32_t rulerLabelStep(double barPixels);
// -1 on the left locator's edge, 1 on the right's, else 0.
int32_t rulerHitLocator(int32_t x, int32_t left, int32_t right, double zoom, int32_t originTicks);

// The ruler's mouse handling on a time source (the sequencer, or the part
// editor's component): Ctrl+left and Ctrl+right set the locators at the
// beat, a drag from a locator edge or from anywhere drags a range, a click
// moves the song position to the grid line (whether or not snap is on).
class CTimeRulerInput {
public:
    CTimeRulerInput(CEditState* timeScale, CComp* timeSource, CSequencer* sequencer);
    void mouseDown(int32_t x, int32_t y, int32_t flags);
    // True when the ruler should repaint.
    bool mouseMove(int32_t x, int32_t y, int32_t buttons);
    void mouseUp(int32_t x, int32_t y, int32_t flags);
    // The range a locator drag shows now, in ticks of the surface (the
    // origin not added); false when none runs.
    bool dragRange(int32_t* a, int32_t* b) const;
    // The cursor with no button held: west-east over a locator edge.
    int32_t hoverCursor(int32_t x) const;

    CEditState* timeScale;
    CComp* timeSource;
    CSequencer* sequencer;
    int32_t originTicks = 0;
    bool pressed = false;  // this ruler holds the running edit

private:
    // The beat at x, max 0; the origin added unless fromOrigin is false.
    int32_t beatAt(int32_t x, bool fromOrigin = true) const;
};
