/*
 * Places the bar labels and beat marks of a time ruler and turns mouse input on it into locator
 * and position changes. layoutRuler cuts the time line at signature changes; a Segment marks one
 * stretch and hands the bar count to the next. In the input class a plain left press begins as a
 * pending click in the edit state, mouseMove turns it into a locator drag once it has moved far
 * enough, dragRange gives the range meanwhile, and mouseUp applies whichever kind is then set.
 * Zoom is the number of pixels per 960 ticks.
 */
#include "time_ruler_layout.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "engine/comp.h"
#include "engine/project.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"

namespace {

// Wide: at zoom 0.001 ticks from x pass what an int holds after 2,237 px.
int64_t pxWide(double t, double zoom) {
    // Rounds to the nearest pixel: 480 ticks at zoom 100 give 50. The negated test also catches
    // NaN, and the limits leave room to subtract a shift in 64 bits.
    const double v = std::floor(t * zoom / 960.0 + 0.5);
    if (!(v > -4.0e18)) return INT64_C(-4000000000000000000);
    if (v > 4.0e18) return INT64_C(4000000000000000000);
    return static_cast<int64_t>(v);
}

// Reverse of pxWide: pixel 50 at zoom 100 is tick 480. Results stop at two thousand million either
// way, inside an int.
int32_t ticksAt(int64_t x, double zoom) {
    if (!(zoom > 0.0)) return 0;
    const double v = std::floor(static_cast<double>(x) * 960.0 / zoom + 0.5);
    if (v > 2.0e9) return 2000000000;
    if (v < -2.0e9) return -2000000000;
    return static_cast<int32_t>(v);
}

int32_t clampPx(int64_t v) { return v > (1 << 30) ? (1 << 30) : (v < -(1 << 30) ? -(1 << 30) : static_cast<int32_t>(v)); }

// A stretch with one time signature. zoom must be above 0, as layoutRuler ensures: stepsBeforeView
// divides by it, and the open-ended loops in draw stop only when x(t) reaches x1.
struct Segment {
    double zoom;
    int64_t shift;  // scrollX + originPx
    int32_t x0, x1;
    CRulerMarks* out;
    int64_t x(int64_t t) const { return pxWide(static_cast<double>(t), zoom) - shift; }

    // Whole steps from t0 that lie left of x0 (one fewer, against
    // rounding), kept before e: a view scrolled far right skips them by
    // count instead of walking every one from the segment's start.
    int64_t stepsBeforeView(int64_t t0, int64_t e, int64_t step) const {
        // With zoom 96, x0 0, shift 1000, t0 0 and step 960, the view starts at tick 10000, which
        // is 10.4 steps in; 10 less one gives 9 to skip.
        const double before = std::floor(((static_cast<double>(x0) + shift) * 960.0 / zoom - t0) / step) - 1.0;
        if (!(before > 0.0)) return 0;
        // The cap keeps m * step near 4.0e15, far from 64-bit overflow.
        int64_t m = before < 4.0e15 / step ? static_cast<int64_t>(before) : static_cast<int64_t>(4.0e15 / step);
        if (e >= 0 && t0 + m * step >= e) m = (e - t0) / step;
        return m;
    }

    // From t0 to e (e < 0: no end); bar counts on.
    void draw(int64_t t0, int64_t e, int32_t n, int32_t d, int32_t* barCount) {
        if (n < 1) n = 4;
        const int64_t beat = static_cast<int64_t>(beatTicks(d));
        const int64_t bar = n * beat;
        const bool unlimited = e < 0;
        if (zoom > kRulerBeatMarkMinQuarter) {
            const int64_t skipped = stepsBeforeView(t0, e, beat);
            // The beat's place in its bar must follow the skip: 10 beats skipped in 3/4 resume at
            // index 1. Index 0 is the bar line and is not listed as a beat.
            int32_t index = static_cast<int32_t>(skipped % n);
            for (int64_t t = t0 + skipped * beat; unlimited || t < e; t += beat, index = (index + 1) % n) {
                const int64_t xt = x(t);
                if (xt >= x0 && index != 0) out->beats.push_back(clampPx(xt));
                if (xt >= x1) break;
            }
        }
        // Only every k-th bar is labelled, so the loop below advances the tick by k bars and the
        // number by k together.
        const int32_t k = rulerLabelStep(static_cast<double>(bar) * zoom / 960.0);
        // Bar numbers stay far inside an int.
        const int64_t labelsSkipped = std::min<int64_t>(stepsBeforeView(t0, e, k * bar),
                                                        std::max<int64_t>(0, (INT32_MAX / 2 - *barCount) / k));
        *barCount = static_cast<int32_t>(*barCount + labelsSkipped * k);
        for (int64_t t = t0 + labelsSkipped * k * bar; unlimited || t < e; t += k * bar, *barCount += k) {
            const int64_t xt = x(t);
            if (xt >= x0) {
                if (xt > x1) break;
                // barCount holds the bars already passed, so the first label is 1.
                out->labels.push_back(CRulerLabel{clampPx(xt), *barCount + 1});
            }
            if (xt >= x1) break;
        }
        // The bars of a segment cut short by the window still count.
        if (!unlimited) *barCount = static_cast<int32_t>(barsBefore + (e - t0 + bar - 1) / bar);
    }
    // Bars before this segment, set by layoutRuler ahead of each draw. The label loop moves
    // barCount in steps of k and may stop at the window edge, so the final count is worked out
    // from here, with a partial bar counted whole: 5760 ticks of 3840-tick bars add 2.
    int64_t barsBefore = 0;
};

}  // namespace

// Smallest power of two that spaces labels widely enough: bars a third of the spacing wide give 4.
// The limit on k ends the loop even for a width of 0.
int32_t rulerLabelStep(double barPixels) {
    int32_t k = 1;
    while (k < (1 << 30) && barPixels * k < kRulerLabelSpacing) k *= 2;
    return k;
}

// Expects changes in ascending order of start. Until the first one 4/4 applies; of several with
// the same start the last wins, because a segment is drawn only when the start lies beyond tick.
CRulerMarks layoutRuler(const std::vector<CRulerSignature>& changes, double zoom, int32_t scrollX, int32_t originTicks,
                        int32_t x0, int32_t x1) {
    CRulerMarks marks;
    if (!(zoom > 0.0)) return marks;
    Segment seg{zoom, static_cast<int64_t>(scrollX) + static_cast<int64_t>(std::trunc(originTicks * zoom / 960.0)), x0, x1, &marks};
    int32_t n = 4, d = 4;
    int64_t tick = 0;
    int32_t bars = 0;
    for (const CRulerSignature& c : changes) {
        if (c.start > tick) {
            seg.barsBefore = bars;
            seg.draw(tick, c.start, n, d, &bars);
        }
        n = c.numerator;
        d = isValidDenominator(c.denominator) ? c.denominator : 4;
        if (c.start > tick) tick = c.start;
    }
    seg.barsBefore = bars;
    // The last signature has no end, so this segment runs to the window edge.
    seg.draw(tick, -1, n, d, &bars);
    return marks;
}

// The grab zones lie inside the range: with locators at pixels 100 and 200, 100 to 105 return -1
// and 195 to 200 return 1. The left one is tested first and wins where they meet.
int32_t rulerHitLocator(int32_t x, int32_t left, int32_t right, double zoom, int32_t originTicks) {
    const int64_t l = static_cast<int64_t>(x) - pxWide(static_cast<double>(left) - originTicks, zoom);
    if (l >= 0 && l < 6) return -1;
    const int64_t r = pxWide(static_cast<double>(right) - originTicks, zoom) - x;
    if (r >= 0 && r <= 5) return 1;
    return 0;
}

CTimeRulerInput::CTimeRulerInput(CEditState* ts, CComp* src, CSequencer* seq)
    : timeScale(ts), timeSource(src), sequencer(seq) {}

// Needs timeScale, which the callers test first. The origin is added in 64 bits before clamping;
// without a program the tick stays unsnapped, and negative results become 0.
int32_t CTimeRulerInput::beatAt(int32_t x, bool fromOrigin) const {
    CProgram* prog = sequencer ? sequencer->currentProgram() : nullptr;
    int n = 4, d = 4;
    if (timeSource) timeSource->timeSignature(&n, &d);
    const int64_t t = static_cast<int64_t>(ticksAt(x, timeScale->zoom)) + (fromOrigin ? originTicks : 0);
    const int32_t tick = static_cast<int32_t>(t > 2000000000 ? 2000000000 : (t < -2000000000 ? -2000000000 : t));
    const int32_t b = prog ? prog->snapToBeat(tick, n, d) : tick;
    return b > 0 ? b : 0;
}

void CTimeRulerInput::mouseDown(int32_t x, int32_t y, int32_t flags) {
    if (!sequencer || !sequencer->currentProgram() || !timeSource || !timeScale) return;
    int left = 0, right = 0;
    timeSource->getLocators(&left, &right);
    if ((flags & kMouseCtrl) && (flags & kMouseLeft)) {
        const int32_t t = beatAt(x);
        // A locator set past the other takes it along: with right at 3840, a left of 4800 puts
        // both at 4800.
        timeSource->setLocators(t, right < t ? t : right);
    } else if ((flags & kMouseCtrl) && (flags & kMouseRight)) {
        const int32_t t = beatAt(x);
        timeSource->setLocators(left > t ? t : left, t);
    } else if (flags & kMouseLeft) {
        timeScale->reset(kEditMenu, x, y, flags);
        // Set only here, so mouseMove and dragRange ignore a drag in the edit state that did not
        // start on this ruler.
        pressed = true;
    }
}

bool CTimeRulerInput::mouseMove(int32_t x, int32_t y, int32_t buttons) {
    if (!timeScale || !pressed || !timeScale->dragKind) return false;
    timeScale->currentPoint = CPoint{x, y};
    if (timeScale->dragKind == kEditMenu && (buttons & kMouseLeft)) {
        // The tolerance is 480 ticks in pixels, 50 at zoom 100, and applies to both axes. Until it
        // is passed the press still counts as a click.
        const int64_t slack = pxWide(480.0, timeScale->zoom);
        if (std::llabs(static_cast<int64_t>(x) - timeScale->pressPoint.x) > slack ||
            std::llabs(static_cast<int64_t>(y) - timeScale->pressPoint.y) > slack) {
            int left = 0, right = 0;
            if (timeSource) timeSource->getLocators(&left, &right);
            const CPoint press = timeScale->pressPoint;
            const int32_t hit = rulerHitLocator(press.x, left, right, timeScale->zoom, originTicks);
            const int32_t flags = timeScale->dragFlags;
            // From a locator edge the other locator stays fixed. The moving
            // end is the mouse at once: a release before any further move
            // keeps the distance already dragged.
            auto at = [&](int32_t tick) { return clampPx(pxWide(static_cast<double>(tick) - originTicks, timeScale->zoom)); };
            if (hit == -1) {
                // The press point becomes the locator that stays put, since dragRange and mouseUp
                // take the range from pressPoint to currentPoint.
                timeScale->reset(kEditLocators, at(right), y, flags);
            } else if (hit == 1) {
                timeScale->reset(kEditLocators, at(left), y, flags);
            } else {
                timeScale->reset(kEditLocators, press.x, press.y, flags);
            }
            timeScale->currentPoint = CPoint{x, y};
        }
    }
    return true;
}

bool CTimeRulerInput::dragRange(int32_t* a, int32_t* b) const {
    if (!pressed || !timeScale || timeScale->dragKind != kEditLocators || !sequencer || !sequencer->currentProgram())
        return false;
    // Ticks of the surface (the origin not added), as the paint places them.
    int32_t p = beatAt(timeScale->pressPoint.x, false), q = beatAt(timeScale->currentPoint.x, false);
    // Dragging leftwards puts the pointer before the press, so the ends are ordered here; a false
    // return leaves both outputs untouched.
    if (p > q) std::swap(p, q);
    *a = p;
    *b = q;
    return true;
}

void CTimeRulerInput::mouseUp(int32_t x, int32_t y, int32_t flags) {
    (void)y;
    if (!timeScale) return;
    CProgram* prog = sequencer ? sequencer->currentProgram() : nullptr;
    if (prog && pressed && timeSource) {
        if (timeScale->dragKind == kEditLocators) {
            // Here the origin is added, unlike in dragRange, because locators are project ticks.
            timeSource->setLocators(beatAt(timeScale->pressPoint.x), beatAt(timeScale->currentPoint.x));
        } else if (timeScale->dragKind == kEditMenu && (flags & kMouseLeft)) {
            int n = 4, d = 4;
            timeSource->timeSignature(&n, &d);
            const int32_t step = sequencer->grid ? sequencer->grid->stepTicks() : 960;
            const int64_t t = static_cast<int64_t>(ticksAt(x, timeScale->zoom)) + originTicks;
            // A click uses the release point, held at 0 or above, and snaps to the grid step, or
            // to 960 ticks when there is no grid.
            const int32_t at = prog->snapToGrid(static_cast<int32_t>(t < 0 ? 0 : (t > 2000000000 ? 2000000000 : t)), step);
            // The whole project moves (the metronome and every component
            // with it), not only the song.
            if (CProject* root = timeSource->project) root->setPosition(at < 0 ? 0 : at);
        }
    }
    // Runs even if nothing was applied, so that no drag outlives the button.
    timeScale->clearKind();
    pressed = false;
}

int32_t CTimeRulerInput::hoverCursor(int32_t x) const {
    if (!timeSource || !timeScale) return kRulerCursorArrow;
    int left = 0, right = 0;
    timeSource->getLocators(&left, &right);
    // Uses the same hit test as mouseMove, so the cursor changes exactly where a drag would take
    // hold of a locator.
    return rulerHitLocator(x, left, right, timeScale->zoom, originTicks) ? kRulerCursorWestEast : kRulerCursorArrow;
}
