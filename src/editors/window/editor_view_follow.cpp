/*
 * Computes where the part editor's view should scroll, as plain arithmetic that keeps no state and
 * leaves applying the result to the caller. Rows run downwards from key 127, and zoom is the
 * number of pixels per 960 ticks. Results are held to the 32-bit range but not to the scrollable
 * area, so they can be negative.
 */
#include "editors/window/editor_view_follow.h"

#include <cmath>

#include "editors/window/part_editor_view.h"
#include "sequencer/edit/edit_math.h"

int32_t boundedNoteHeight(int32_t h) { return h < 2 ? 2 : (h > kMaxNoteHeight ? kMaxNoteHeight : h); }

// Scroll 600, lane height 200 and rows growing from 10 to 20: the middle row is 700 / 10 = 70,
// giving 70 * 20 - 100 = 1300.
int32_t scrollKeepingMiddleRow(int32_t scroll, int32_t laneHeight, int32_t oldHeight, int32_t newHeight) {
    if (oldHeight < 1) oldHeight = 1;
    const int64_t middle = (static_cast<int64_t>(scroll) + laneHeight / 2) / oldHeight;
    return clampInt64(middle * newHeight - laneHeight / 2, INT32_MIN, INT32_MAX);
}

int32_t scrollCentringKey(int32_t key, int32_t noteHeight, int32_t laneHeight) {
    return clampInt64(static_cast<int64_t>(noteHeight) * (127 - key) - laneHeight / 2, INT32_MIN, INT32_MAX);
}

namespace {

double pixelsOf(double ticks, double zoom) { return ticks * zoom / 960.0; }

// Limits the value before the cast, which is undefined for a double outside the integer's range.
int32_t roundedPixels(double x) {
    const double r = std::floor(x + 0.5);
    return r > 2e9 ? 2000000000 : (r < -2e9 ? -2000000000 : static_cast<int32_t>(r));
}

}  // namespace

int32_t autoscrollTarget(double p, double zoom, int32_t current, int32_t w) {
    if (!std::isfinite(p) || !(zoom > 0.0)) return current;
    const double rounded = std::floor(p + 0.5);
    const double beat = std::trunc(rounded / 960.0) * 960.0;
    if (pixelsOf(beat, zoom) < current) return roundedPixels(pixelsOf(beat, zoom));
    // At zoom 96, width 400 and scroll 0, tick 4800 lies at 480, so the target is 380 and the
    // position lands a quarter in from the left.
    if (pixelsOf(p, zoom) > static_cast<double>(current) + w) return roundedPixels(pixelsOf(p, zoom) - w + w * 3 / 4);
    return current;
}

int32_t stepCursorScrollY(int32_t note, int32_t noteHeight, int32_t scroll, int32_t laneHeight) {
    const int64_t row = 127 - note;
    if (row * noteHeight < scroll || (row + 1) * noteHeight > static_cast<int64_t>(scroll) + laneHeight)
        return clampInt64((row + 1) * noteHeight - laneHeight / 2, INT32_MIN, INT32_MAX);
    return scroll;
}

int32_t stepCursorScrollX(int32_t position, int32_t gridStep, double zoom, int32_t scroll, int32_t laneWidth) {
    const double x = pixelsOf(position, zoom);
    if (pixelsOf(static_cast<double>(position) + gridStep, zoom) > static_cast<double>(scroll) + laneWidth ||
        x < scroll) {
        // Puts the cursor mid-lane: x 960 in a lane of 400 gives 760.
        const double at = std::trunc(x - laneWidth + laneWidth / 2);
        return at > 2e9 ? 2000000000 : (at < -2e9 ? -2000000000 : static_cast<int32_t>(at));
    }
    return scroll;
}
