/*
 * Works out how far a drag may move, resize or transpose the current selection. One pass over the
 * selected events, automation points or parts gathers their extremes in a span, and
 * computeEditLimits turns that into the smallest and largest deltas and the snap references in the
 * edit state. A given part takes precedence over the lane list. Sums are kept in 64 bits and
 * narrowed only when stored.
 */
#include "editing/audio_event_geometry.h"
#include "editing/edit_math.h"
#include "editing/lane_edit.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// What the selection spans, in wide integers; found stays false when
// nothing is selected.
struct CSpan {
    bool found = false;
    int64_t earliest = INT64_MAX;     // position (or part start)
    int64_t earliestEnd = INT64_MAX;
    int64_t shortest = INT64_MAX;
    int64_t lowest = INT64_MAX;       // key, row or lane index
    int64_t highest = INT64_MIN;
    int64_t roomLeft = INT64_MAX;     // automation runs
    int64_t roomRight = INT64_MAX;

    // Each extreme is kept separately, so they may come from different items: the earliest end
    // need not belong to the earliest start.
    void add(int64_t position, int64_t length, int64_t value) {
        found = true;
        if (position < earliest) earliest = position;
        if (position + length < earliestEnd) earliestEnd = position + length;
        if (length < shortest) shortest = length;
        if (value < lowest) lowest = value;
        if (value > highest) highest = value;
    }
};

// Saturates at the 32-bit limits instead of wrapping round.
int32_t narrow(int64_t v) { return clampInt64(v, INT32_MIN, INT32_MAX); }

// Points store deltas, so only the edges of a run of selected points limit a move; points inside
// it travel together. With offset 0, deltas 100, 50 and 200 and only the second point selected,
// there is room for 50 to the left and 200 to the right.
void automationSpan(CPart* part, int32_t list, CSpan* span) {
    int64_t t = part->offset;
    bool previousSelected = false;
    for (CLaneEvent* e = part->firstLaneEvent(list); e; e = nextEvent(e)) {
        t += e->delta;
        const bool selected = (e->flags & kEventSelected) != 0;
        if (selected && !previousSelected) {
            // The first point has no neighbour on its left, so its room reaches back to the part's
            // start and includes the offset.
            const int64_t room = e == part->firstLaneEvent(list) ? static_cast<int64_t>(e->delta) + part->offset : e->delta;
            if (room < span->roomLeft) span->roomLeft = room;
        }
        if (!selected && previousSelected && e->delta < span->roomRight) span->roomRight = e->delta;
        if (selected) span->add(t, 0, 0);
        previousSelected = selected;
    }
    // A selected last point may go up to the part's end.
    if (previousSelected && span->found) {
        const int64_t room = static_cast<int64_t>(part->length) - t;
        if (room < span->roomRight) span->roomRight = room;
    }
}

void eventSpan(CSequencer* seq, CPart* part, int32_t laneKind, int32_t number, CTrack* track, CSpan* span) {
    int64_t t = part->offset;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        t += n->delta;
        if (!(n->flags & kEventSelected)) continue;
        switch (part->type) {
        case kPartMidi: {
            const CMidiEvent* e = static_cast<CMidiEvent*>(n);
            if (laneKind == kKindNotes || laneKind == kKindVelocity) {
                if (isNoteOn(e->message)) span->add(t, e->length, midiData1(e->message));
            } else if (matchesControllerKind(e->message, laneKind, number)) {
                // Controller messages count as 1 tick long, which makes the smallest length delta
                // 1 - 1 = 0: they cannot be shortened.
                span->add(t, 1, 0);
            }
            break;
        }
        case kPartDrum: {
            const CDrumEvent* e = static_cast<CDrumEvent*>(n);
            span->add(t, e->length, e->row);
            break;
        }
        case kPartAudio: {
            const CAudioEvent* e = static_cast<CAudioEvent*>(n);
            span->add(t, audioEventLengthTicks(seq ? seq->project : nullptr, e), 0);
            break;
        }
        default:
            break;
        }
    }
}

}  // namespace

void computeEditLimits(CPart* part, CEditState* s, int32_t kind, CSequencer* seq, CList* lanes) {
    if (!s) return;
    // The grid is read before anything else, so s->grid must be set even when nothing is selected.
    const bool relative = s->grid->relativeSnap != 0;
    CSpan span;
    int64_t rows = 127;  // the highest key, row or lane index there is
    if (part) {
        CTrack* track = seq ? seq->findTrackOfPart(part) : nullptr;
        s->editTrack = track;
        if (s->laneKind == kKindParam) {
            // An open controller lane decides the list ahead of laneIndex. A list number out of
            // range leaves the span empty, and so all limits at 0.
            const int32_t list = s->controllerLane ? s->controllerLane->automationList : s->laneIndex;
            if (list >= 0 && list < kAutomationLists) automationSpan(part, list, &span);
        } else {
            eventSpan(seq, part, s->laneKind, s->laneIndex, track, &span);
        }
        // Rows count from 0, so 16 pads make 15 the highest row.
        if (part->type == kPartDrum) rows = drumPadCount(track) - 1;
    } else if (lanes) {
        int64_t index = 0;
        for (CLane* l : listItems<CLane>(*lanes)) {
            // For parts the value is the lane's index: with 4 lanes and parts selected in lanes 1
            // and 2, the selection may go one lane up or down.
            for (CPart* p : listItems<CPart>(l->parts))
                if (p->flags & kPartSelected) span.add(p->start, seq ? seq->partLength(p) : p->length, index);
            ++index;
        }
        rows = index - 1;
    }
    // Moves to the right stay unlimited unless a case below narrows them.
    s->maxDeltaTime = INT32_MAX;
    if (!span.found) {
        // Nothing selected: nothing may move, and no reference is left at
        // the largest integer to overflow a drag.
        s->minDeltaTime = 0;
        s->maxDeltaTime = 0;
        s->minLengthDelta = 0;
        s->minDeltaValue = 0;
        s->maxDeltaValue = 0;
        s->snapStartRef = 0;
        s->snapEndRef = 0;
        return;
    }
    // For notes starting at 480 or later, the shortest 120 long, with keys 60 to 72, this gives a
    // time delta down to -480, a length delta down to -119 and a key delta from -60 to 55.
    s->minDeltaTime = narrow(-span.earliest);
    s->minLengthDelta = narrow(1 - span.shortest);
    s->minDeltaValue = narrow(-span.lowest);
    s->maxDeltaValue = narrow(rows - span.highest);
    // An item already outside the rows must not force a move: row 20 with 15 as the highest gives
    // -5, raised to 0 so that staying put remains allowed.
    if (s->maxDeltaValue < 0) s->maxDeltaValue = 0;
    if (s->minDeltaValue > 0) s->minDeltaValue = 0;
    int64_t startRef = span.earliest, endRef = span.earliestEnd;
    if (part && s->laneKind == kKindParam) {
        if (kind == kEditMove) {
            s->minDeltaTime = narrow(-span.roomLeft);
            if (span.roomRight != INT64_MAX) s->maxDeltaTime = narrow(span.roomRight);
        }
    } else if (kind == kEditResizeStart) {
        // The start may move right until the shortest item has 1 tick left: 119 for a length of
        // 120.
        s->maxDeltaTime = narrow(span.shortest - 1);
    } else if (!part && kind == kEditResizeEnd) {
        // Parts keep at least one snap step: with the shortest at 3840 and a step of 960 the end
        // may go back 2880. The moving edge is the end, so the start reference is taken from
        // there.
        s->minDeltaTime = narrow(-(span.shortest - s->grid->snapStep()));
        startRef = span.earliestEnd;
    }
    s->snapStartRef = relative ? 0 : narrow(startRef);
    s->snapEndRef = relative ? 0 : narrow(endRef);
}
