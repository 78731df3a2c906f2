/*
 * Finds which event of a part lies under the pointer and which zone of it was met, so that a press
 * can choose between moving, resizing, bending and the rest. The lane decides the search:
 * automation points and curve handles, controller events by horizontal distance, or, without a
 * lane, the notes, drum steps or clips that span the tick. The searches add up deltas from the
 * part's offset, so ticks here are relative to the part and the lists must be in time order.
 * Nothing is changed but the zone handed back.
 */
#include <cmath>

#include "editing/audio_event_geometry.h"
#include "editing/edit_math.h"
#include "editing/lane_edit.h"
#include "engine/midi_message.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"

namespace {

// Zoom is the width of 960 ticks: at zoom 48 a note of 240 ticks is 12 pixels wide.
double px(int64_t ticks, double zoom) { return static_cast<double>(ticks) * zoom / 960.0; }

// The zone of a note or step spanning the pointer, in whole pixels: the
// start edge counts from the note's first pixel, the end edge back from its
// last. Notes too narrow have no edges.
int32_t noteZone(int64_t start, int64_t length, int64_t tick, double zoom) {
    const int64_t first = static_cast<int64_t>(std::floor(px(start, zoom)));
    const int64_t last = static_cast<int64_t>(std::floor(px(start + length, zoom))) - 1;
    const int64_t at = static_cast<int64_t>(std::floor(px(tick, zoom)));
    // The end edge takes three tenths of the note, at most 8 pixels: a 20 pixel note has 6. A 10
    // pixel note has 3 and no start edge, as that needs more than 4.
    const int32_t e = minInt(8, roundClamped(0.3 * px(length, zoom)));
    if (e > 4 && at - first < 3) return kZoneStart;
    if (e > 2 && last - at < e) return kZoneEnd;
    return kZoneBody;
}

// Takes the nearest point or curve handle less than 10 pixels away, horizontal and vertical
// distance added. A handle sits halfway in time between two points and is returned as the later
// one, whose shape bends that segment.
CEventNode* hitAutomation(CPart* part, CControllerLane* lane, int64_t tick, int32_t y, int32_t* zone, double zoom,
                          int32_t laneHeight) {
    CLaneEvent* head = part->firstLaneEvent(lane->automationList);
    CEventNode* best = nullptr;
    double bestDistance = 10.0;
    const double x = px(tick, zoom);
    auto consider = [&](CEventNode* e, int64_t t, float value, int32_t z) {
        const double d = std::fabs(px(t, zoom) - x) + std::fabs((1.0 - value) * laneHeight - y);
        if (d < bestDistance) {
            bestDistance = d;
            best = e;
            *zone = z;
        }
    };
    int64_t t = part->offset;
    CLaneEvent* previous = nullptr;
    int64_t previousTick = 0;
    for (CLaneEvent* e = head; e; e = nextEvent(e)) {
        t += e->delta;
        if (previous) {
            const float mid = curveValue(previous->mode, previous->value, e->value, 0.5f, e->shape);
            consider(e, previousTick + (t - previousTick) / 2, mid, kZoneCurve);
        }
        // Only a smaller distance replaces the best, so on a tie the handle considered just
        // before, or an earlier point, is kept.
        consider(e, t, e->value, kZoneBody);
        previous = e;
        previousTick = t;
    }
    return best;
}

// Measures to 3 pixels right of an event's tick and ignores the height. Of several matching events
// on one tick the first in the list is kept.
CEventNode* hitController(CPart* part, int32_t laneKind, int32_t number, int64_t tick, double zoom) {
    CEventNode* best = nullptr;
    double bestDistance = 10.0;
    const double x = px(tick, zoom);
    int64_t t = part->offset;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        t += n->delta;
        if (px(t, zoom) + 3.0 - x >= bestDistance) break;  // only farther ones follow
        const uint32_t m = static_cast<CMidiEvent*>(n)->message;
        if (laneKind == kKindVelocity ? !isNoteOn(m) : !matchesControllerKind(m, laneKind, number)) continue;
        const double d = std::fabs(px(t, zoom) + 3.0 - x);
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}

}  // namespace

CEventNode* hitTestEvent(CSequencer* seq, CTrack* track, CPart* part, int32_t tick, int32_t y, int32_t* zone,
                         double zoom, int32_t laneHeight, int32_t rowHeight, CControllerLane* lane) {
    int32_t z = kZoneBody;
    CEventNode* found = nullptr;
    if (zone) *zone = kZoneBody;
    if (!part || y < 0) return nullptr;
    if (lane && lane->laneKind == kKindParam) {
        if (lane->automationList >= 0 && lane->automationList < kAutomationLists)
            found = hitAutomation(part, lane, tick, y, &z, zoom, laneHeight);
    } else if (lane) {
        if (part->type == kPartMidi && isControllerKind(lane->laneKind))
            found = hitController(part, lane->laneKind, lane->number, tick, zoom);
    } else if (part->type == kPartMidi) {
        // Row 0 is key 127: y 35 with rows of 10 is row 3, key 124. Without a row height, -1
        // matches no note.
        const int32_t key = rowHeight > 0 ? 127 - y / rowHeight : -1;
        int64_t t = part->offset;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) {
            t += n->delta;
            if (t > tick) break;  // later events start after the pointer
            const CMidiEvent* e = static_cast<CMidiEvent*>(n);
            if (!isNoteOn(e->message) || midiData1(e->message) != key) continue;
            if (tick < t || tick >= t + e->length) continue;
            // The walk goes on after a hit, so of overlapping notes the last in the list wins.
            found = n;
            z = noteZone(t, e->length, tick, zoom);
        }
    } else if (part->type == kPartDrum) {
        const int32_t row = track ? track->drumRowAtY(y) : -1;
        CSound* pad = drumPadAt(track, row);
        const bool param = pad && padExpanded(pad) && y - padRowTop(track, pad) >= kDrumRowHeight;
        int64_t t = part->offset;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) {
            t += n->delta;
            if (t > tick) break;
            const CDrumEvent* e = static_cast<CDrumEvent*>(n);
            if (e->row != row || tick < t || tick >= t + e->length) continue;
            found = n;
            z = param ? kZoneDrumParam : kZoneBody;
        }
    } else if (part->type == kPartAudio && static_cast<CAudioPart*>(part)->multiclip) {
        int64_t t = part->offset;
        for (CEventNode* n = part->firstEvent(); n; n = n->next) {
            t += n->delta;
            if (t > tick) break;
            // A clip's length in ticks depends on the tempo where it sounds, hence the song
            // position.
            const int64_t song = t + part->start;
            const int32_t length = audioEventLengthAt(seq, static_cast<CAudioEvent*>(n), clampInt64(song, INT32_MIN, INT32_MAX));
            if (tick >= t && tick < t + length) {
                found = n;
                z = kZoneBody;
            }
        }
    }
    // The marked range of a single-clip audio part: its edges, whatever was hit.
    CEditState* range = seq ? seq->editState : nullptr;
    if (range && range->rangePart == part && part->type == kPartAudio && !static_cast<CAudioPart*>(part)->multiclip) {
        const double x = px(tick, zoom);
        // The start is tested first and wins where both edges are within 6 pixels.
        if (std::fabs(x - px(range->rangeStart, zoom)) < 6.0)
            z = kZoneRangeStart;
        else if (std::fabs(x - px(range->rangeEnd, zoom)) < 6.0)
            z = kZoneRangeEnd;
    }
    if (zone) *zone = z;
    return found;
}
