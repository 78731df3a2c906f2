/*
 * Turns each mouse move of a running lane edit into new state. updateLaneEdit picks the path by
 * the drag's kind: moves, copies, resizes and curve bends go through dragOffsets, which measures
 * from the press point to the current point and stores a time and a value offset in the edit
 * state. Drawing goes through drawValues or drawDrumParam, which write to the part's events as the
 * mouse passes. Pressing or releasing Alt during a move of notes or steps banks the offsets made
 * so far and starts measuring again from the current point.
 */
#include "editing/drum_steps.h"
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "editing/lane_edit.h"
#include "editing/lane_edit_steps.h"
#include "editing/lane_values.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"

namespace {

int32_t laneYOf(const CEditState* s, int32_t y) { return addClamped(addClamped(y, s->laneOriginY), s->noteScroll); }

}  // namespace

// A drag's snapped offset from the press: the distance in ticks plus the
// reference snapped to the nearest step, less the reference; with a step
// above 1 an offset against the mouse's direction is pulled back a step.
int32_t snappedOffset(int32_t dx, double zoom, int32_t reference, int32_t step, bool round) {
    // Zoom is pixels per 960 ticks: 10 pixels at zoom 96 are 100 ticks.
    const int32_t ticks = !round ? pixelsToTicks(dx, zoom) : zoom > 0.0 ? floorClamped(dx * 960.0 / zoom + 0.5) : 0;
    // Snapping the reference plus the distance puts the event itself on the grid, not just the
    // distance. With reference 100 and step 240, 50 ticks give 150, which snaps to 240, so the
    // offset is 140.
    const int64_t t = static_cast<int64_t>(ticks) + reference;
    int64_t offset = static_cast<int64_t>(snapToGrid(step, clampInt64(t, INT32_MIN, INT32_MAX), true)) - reference;
    // With reference 100 and step 240, a drag of 10 ticks to the right gives 110, which snaps to 0
    // and an offset of -100. Adding a step makes it 140, so the event goes right to 240 and not
    // left.
    if (step > 1) {
        if (dx > 0 && offset < 0) offset += step;
        if (dx < 0 && offset > 0) offset -= step;
    }
    return clampInt64(offset, INT32_MIN, INT32_MAX);
}

namespace {

// Alt pressed or released during a move of notes or drum steps switches
// between moving and changing lengths and velocities; the part of the drag
// made so far is banked.
void switchMode(CEditState* s, int32_t flags, CTrack* track, CPart* part, int32_t rowHeight) {
    // The Alt bit in dragFlags is the mode of the previous drag step, the one in flags is the mode
    // now.
    const bool wasEditing = (s->dragFlags & kMouseAlt) != 0;
    const bool editing = (flags & kMouseAlt) != 0;
    if (wasEditing == editing) return;
    const bool relative = s->grid->relativeSnap != 0;
    if (editing) {
        s->timeCarry = addClamped(s->timeCarry, s->deltaTime);
        s->valueCarry = addClamped(s->valueCarry, s->deltaValue);
        // The references follow the banked move, so the next offset snaps from where the events
        // now appear. With relative snapping they stay as they are.
        if (!relative) {
            s->snapStartRef = addClamped(s->snapStartRef, s->deltaTime);
            s->snapEndRef = addClamped(s->snapEndRef, s->deltaTime);
        }
        // The lower limit is kept relative to the new press point: with a limit of -480 and 240
        // already banked it becomes -720, the same earliest position.
        s->minDeltaTime = addClamped(s->minDeltaTime, -static_cast<int64_t>(s->deltaTime));
        s->dragFlags |= kMouseAlt;
    } else {
        s->lengthCarry = addClamped(s->lengthCarry, s->deltaTime);
        s->velocityCarry = addClamped(s->velocityCarry, s->deltaValue);
        if (!relative) s->snapEndRef = addClamped(s->snapEndRef, s->deltaTime);
        s->minLengthDelta = addClamped(s->minLengthDelta, -static_cast<int64_t>(s->deltaTime));
        s->dragFlags &= ~kMouseAlt;
        // The row under the mouse becomes the new origin, so the vertical move resumes at zero
        // instead of jumping by the distance covered while changing velocities.
        s->pressRow = laneRowAt(s, track, part, laneYOf(s, s->currentPoint.y), rowHeight);
        s->currentRow = s->pressRow;
    }
    // Measuring restarts here; without this the banked part would count a second time.
    s->pressPoint = s->currentPoint;
    s->deltaTime = 0;
    s->deltaValue = 0;
}

// Returns true only if deltaTime or deltaValue got a new value.
bool dragOffsets(CEditState* s, int32_t flags, CSequencer* seq, int32_t rowHeight, CPart* part) {
    const int32_t kind = s->dragKind;
    const bool notesOrSteps = s->laneKind == kKindNotes || s->laneKind == kKindDrumSteps;
    CTrack* track = s->editTrack;
    // Must come before lengthMode is worked out, as it updates the Alt bit that lengthMode reads.
    if (kind == kEditMove && notesOrSteps) switchMode(s, flags, track, part, rowHeight);
    const bool lengthMode = kind == kEditResizeEnd || (kind == kEditMove && notesOrSteps && (s->dragFlags & kMouseAlt));
    const int32_t step = s->grid->snapStep();
    const int32_t dx = clampInt64(static_cast<int64_t>(s->currentPoint.x) - s->pressPoint.x, INT32_MIN, INT32_MAX);
    // Negating INT32_MIN would overflow, hence the special case.
    const int32_t adx = dx < 0 ? (dx == INT32_MIN ? INT32_MAX : -dx) : dx;
    bool changed = false;
    if (lengthMode) {
        // Up to 4 pixels from the press the time offset is left as it was, so a slightly unsteady
        // click changes no length.
        if (adx > 4) {
            const int32_t offset = snappedOffset(dx, s->zoom, s->snapEndRef, step);
            // An offset below the minimum is ignored rather than clamped, so the last accepted
            // length stays.
            if (offset >= s->minLengthDelta && offset != s->deltaTime) {
                s->deltaTime = offset;
                changed = true;
            }
        }
    } else if (adx > 4 || step == 1) {
        int32_t offset = snappedOffset(dx, s->zoom, s->snapStartRef, step);
        // Too far left is clamped to the limit, while an offset beyond the maximum is ignored and
        // the previous one kept.
        if (offset < s->minDeltaTime) offset = s->minDeltaTime;
        if (offset <= s->maxDeltaTime && offset != s->deltaTime) {
            s->deltaTime = offset;
            changed = true;
        }
    }
    // Vertical.
    const int32_t startY = laneYOf(s, s->pressPoint.y), currentY = laneYOf(s, s->currentPoint.y);
    // Starts from the present offset, so a lane that matches none of the cases below reports no
    // vertical change.
    int32_t value = s->deltaValue;
    bool rowChanged = false;
    if (s->laneKind == kKindDrumSteps && part->type == kPartDrum && !lengthMode) {
        const int32_t rows = track ? track->drumRowAtY(currentY) - track->drumRowAtY(startY) : 0;
        value = clampInt(rows, s->minDeltaValue, s->maxDeltaValue);
        rowChanged = value != s->deltaValue;
    } else if (s->laneKind == kKindParam) {
        value = clampInt64(static_cast<int64_t>(startY) - currentY, INT32_MIN, INT32_MAX);
    } else if (s->laneKind == kKindNotes && lengthMode) {
        // Two pixels make one velocity unit: 30 pixels up give 15.
        value = clampInt64((static_cast<int64_t>(startY) - currentY) / 2, INT32_MIN, INT32_MAX);
    } else if (s->laneKind == kKindNotes && (kind == kEditMove || kind == kEditCopy)) {
        value = addClamped(s->pressRow, -static_cast<int64_t>(laneRowAt(s, track, part, currentY, rowHeight)));
        rowChanged = value != s->deltaValue;
    }
    if (value != s->deltaValue) {
        s->deltaValue = value;
        changed = true;
    }
    // The preview sounds again only when the row changes, not on each mouse move, and the old
    // notes are stopped first.
    if (rowChanged && track) {
        stopPreviewNotes(track);
        previewEventNotes(track, part, nullptr, s->valueOffset());
    }
    return changed;
}

bool drawValues(CEditState* s, int32_t x, int32_t y, int32_t flags, CSequencer* seq, CPart* part) {
    const int32_t tick = laneTickAt(s, x);
    CTrack* track = s->editTrack;
    if (flags & kMouseAlt) {
        uint32_t m = laneValueToMessage(s, y);
        if (m && track) m = track->applyMidiChannel(m);
        const int32_t at = snapToGrid(s->grid->snapStep(), tick, false);
        // Only control changes (status 0xB0) are told apart by their controller number; other
        // kinds pass -1.
        const int32_t number = (m & 0xF0) == 0xB0 ? static_cast<int32_t>(m >> 8 & 0x7F) : -1;
        // If such an event already exists at this tick, nothing is inserted and the code below
        // sets its value instead.
        if (m && part->type == kPartMidi &&
            !findEventAt(part, addClamped(at, -static_cast<int64_t>(part->offset)), static_cast<int32_t>(m & 0xF0), number)) {
            // Recorded into the running step: that step is applied first, so
            // the insert and the values drawn later land on the same events.
            commitPendingStep(s, seq);
            if (!s->pendingUndo) return false;
            deselectAllEvents(part);
            insertEventAt(s->pendingUndo, part, at, m);
            seq->applyLateSwaps(s->pendingUndo);
            return true;
        }
    }
    if (s->laneHeight <= 0) return false;
    // The lane's top is 1 and its bottom 0: y 20 in a lane 80 high with origin 0 gives 0.75.
    const float v = clampReal(1.0f - static_cast<float>((static_cast<double>(y) + s->laneOriginY) / s->laneHeight), 0.0f, 1.0f);
    return setControllerValueAt(part, s->laneKind, s->laneIndex, tick, v, s->selectedCount, s) != nullptr;
}

bool drawDrumParam(CEditState* s, int32_t x, int32_t y, CSequencer* seq, CPart* part) {
    CTrack* track = s->editTrack;
    CSound* pad = s->paramPad;
    if (!track || !pad || part->type != kPartDrum) return false;
    const int32_t top = padRowTop(track, pad);
    int32_t zone = 0;
    // The test uses a fixed y just inside the pad's row, so the step is chosen by x alone and the
    // mouse may leave the row vertically while drawing.
    CEventNode* hit = hitTestEvent(seq, track, part, laneTickAt(s, x), top + 2, &zone, s->zoom, s->laneHeight, 0, nullptr);
    if (!hit) return false;
    const int32_t laneY = laneYOf(s, y);
    // The value is 0 at the bottom of the expanded row and reaches 1 one parameter area's height
    // above it.
    setDrumEventParamRecorded(s, static_cast<CDrumEvent*>(hit), padStepParam(pad),
                              static_cast<float>(top + kDrumRowExpandedHeight - laneY) / kDrumParamAreaHeight);
    return true;
}

}  // namespace

bool updateLaneEdit(CEditState* s, int32_t x, int32_t y, int32_t flags, CSequencer* seq, int32_t rowHeight,
                    CPart* part) {
    if (!s || !seq || !part) return false;
    bool changed = false;
    switch (s->dragKind) {
    case kEditMove:
    case kEditCopy:
    case kEditResizeEnd:
    case kEditBendCurve:
    case kEditResizeStart:
        changed = dragOffsets(s, flags, seq, rowHeight, part);
        break;
    case kEditDraw:
        changed = drawValues(s, x, y, flags, seq, part);
        break;
    case kEditDrumParam:
        changed = drawDrumParam(s, x, y, seq, part);
        break;
    default:
        break;
    }
    if (changed) seq->raiseChange(changeSeqParts);
    return changed;
}
