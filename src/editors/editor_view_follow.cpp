/*
 * Computes scroll positions and the note height as plain numbers; the caller applies them. The row
 * functions share one rule: a row fully in view leaves the scroll alone, otherwise a new scroll is
 * worked out from the lane's middle. Sums are made in 64 bits and narrowed at the end, so large
 * heights and scrolls do not wrap.
 */
#include "editors/editor_view_follow.h"

#include <cmath>

#include "arrangement/auto_scroll.h"
#include "arrangement/tick_scale.h"
#include "editors/part_editor_view.h"
#include "sequencer/edit/edit_math.h"
#include "sequencer/edit/song_commands.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"

int32_t boundedNoteHeight(int32_t h) { return h < 2 ? 2 : (h > kMaxNoteHeight ? kMaxNoteHeight : h); }

int32_t scrollKeepingMiddleRow(int32_t scroll, int32_t laneHeight, int32_t oldHeight, int32_t newHeight) {
    if (oldHeight < 1) oldHeight = 1;
    // Finds the row under the lane's middle, then puts that row's top there. Scroll 100, lane 200
    // and height 10 give row 20; at height 20 the scroll becomes 400 - 100 = 300.
    const int64_t middle = (static_cast<int64_t>(scroll) + laneHeight / 2) / oldHeight;
    return clampInt64(middle * newHeight - laneHeight / 2, INT32_MIN, INT32_MAX);
}

int32_t scrollCentringKey(int32_t key, int32_t noteHeight, int32_t laneHeight) {
    return clampInt64(static_cast<int64_t>(noteHeight) * (127 - key) - laneHeight / 2, INT32_MIN, INT32_MAX);
}

int32_t autoscrollTarget(double p, double zoom, int32_t current, int32_t w) {
    // The song view follows the song the same way.
    if (!std::isfinite(p) || !(zoom > 0.0)) return current;
    return followScrollX(current, w, p, static_cast<float>(zoom));
}

namespace {

// A row [top, top + height) out of view is brought to the lane's middle.
int32_t scrollShowingRow(int64_t top, int64_t height, int32_t scroll, int32_t laneHeight) {
    // A partly hidden row counts as out of view. Its bottom edge goes to the middle: top 670,
    // height 10 and lane 200 give 580. The result can be negative for rows near the top.
    if (top < scroll || top + height > static_cast<int64_t>(scroll) + laneHeight)
        return clampInt64(top + height - laneHeight / 2, INT32_MIN, INT32_MAX);
    return scroll;
}

}  // namespace

int32_t stepCursorScrollY(int32_t note, int32_t noteHeight, int32_t scroll, int32_t laneHeight) {
    const int64_t row = 127 - note;
    return scrollShowingRow(row * noteHeight, noteHeight, scroll, laneHeight);
}

int32_t drumStepScrollY(const CTrack* track, int32_t row, int32_t scroll, int32_t laneHeight) {
    const int32_t pads = drumPadCount(track);
    if (pads <= 0) return scroll;
    // A row outside the kit is held to the first or last pad, so the lookup stays within the pad
    // count.
    const CSound* pad = drumPadAt(track, row < 0 ? 0 : (row >= pads ? pads - 1 : row));
    return scrollShowingRow(padRowTop(track, pad), padRowHeight(pad), scroll, laneHeight);
}

int32_t stepCursorScrollX(int32_t position, int32_t gridStep, double zoom, int32_t scroll, int32_t laneWidth) {
    return stepFollowScrollX(position, gridStep, scroll, laneWidth, zoom);
}

CDragScroll dragAutoScroll(int32_t holder, int32_t kind, int32_t pressFlags, int32_t x, int32_t y, int32_t w,
                           int32_t h) {
    CDragScroll s;
    bool follows = false;
    if (holder == kDragHolderRuler) {
        follows = kind == kEditLocators;
    } else if (holder == kDragHolderLanes || holder == kDragHolderControllers) {
        // The song grid's rule: with Alt a move changes lengths in place.
        follows = editFollowsPointer(kind, pressFlags);
    }
    if (!follows) return s;
    // The lane covers 0 to w - 1, so a pointer at exactly w already scrolls.
    s.direction = x < 0 ? -1 : (x >= w ? 1 : 0);
    if (holder == kDragHolderLanes) s.dy = y < 0 ? -8 : (y >= h ? 8 : 0);
    return s;
}
