/*
 * Picks the cursor with two hit tests, first the part box under the pointer and then the events
 * inside that part. The second runs only in an open lane area below the header. Each test reports
 * a zone, and an edge zone gives the resize cursor; a missing edit state, row, track or part ends
 * the search with the arrow.
 */
#include "arrangement/grid_hover.h"

#include <cmath>

#include "arrangement/part_hit_test.h"
#include "arrangement/tick_scale.h"
#include "arrangement/track_rows.h"
#include "editing/lane_edit.h"
#include "engine/list_items.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

bool eventEdge(int32_t zone) {
    return zone == kZoneEnd || zone == kZoneStart || zone == kZoneRangeStart || zone == kZoneRangeEnd;
}

}  // namespace

int32_t gridHoverCursor(CSequencer* seq, const CTrackRows* rows, int32_t x, int32_t y) {
    CEditState* s = seq ? seq->editState : nullptr;
    if (!s || !rows) return kCursorArrow;
    CLane* lane = rows->laneAtY(y);
    const CTrackRowInfo* row = lane ? rows->trackRowOf(lane) : nullptr;
    if (!row || !row->track) return kCursorArrow;
    const bool header = y - row->top < kRowHeaderHeight;
    int32_t zone = kPartBody;
    CPart* part = hitTestPart(seq, lane, x, s->zoom, !row->laneOpen || header, &zone);
    if (!part) return kCursorArrow;
    if (zone == kPartStartEdge || zone == kPartEndEdge) return kCursorWestEast;
    CTrack* t = row->track;
    // The pixel row exactly kRowHeaderHeight below the top is neither header nor lane area: the
    // header test uses <, this one <=.
    if (!row->laneOpen || y - row->top <= kRowHeaderHeight || (t->laneStacking && t->laneOverlay)) return kCursorArrow;
    // The notes (or drum steps, or clips) under the header, or a listed
    // controller lane below them.
    CControllerLane* controller = nullptr;
    int32_t laneTop = row->top + kRowHeaderHeight, laneHeight = t->noteViewHeight - kRowHeaderHeight;
    int32_t scroll = t->trackType == kTrackDrum ? 0 : t->noteScroll();
    if (y >= row->top + t->noteViewHeight) {
        controller = controllerLaneAtY(t, y - row->top);
        if (!controller) return kCursorArrow;
        laneTop = row->top + t->noteViewHeight;
        // Hidden lanes take no height: with a note view of 200 and shown lanes of 60 and 40, a
        // pointer in the second gives laneTop = row->top + 260.
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
            if (l == controller) break;
            if (l->shown) laneTop += l->height;
        }
        laneHeight = controller->height;
        scroll = 0;
    }
    // The start is cut to a whole pixel before the subtraction, so tick counts from the part's
    // left edge: start 1000 at zoom 64 lies at pixel 66.
    const int32_t partX = static_cast<int32_t>(std::trunc(static_cast<double>(part->start) * s->zoom / 960.0));
    const int32_t tick = pixelToTick(static_cast<int64_t>(x) - partX, s->zoom, true);
    int32_t eventZone = kZoneNone;
    const int32_t laneY = y - laneTop + scroll;
    hitTestEvent(seq, t, part, tick, laneY, &eventZone, s->zoom, laneHeight, t->noteRowHeight, controller);
    return eventEdge(eventZone) ? kCursorWestEast : kCursorArrow;
}
