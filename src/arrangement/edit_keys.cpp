/*
 * Carries out keyboard edits on the sequencer model: nudging what is selected, entering a step,
 * moving the step cursor and finding the song's end. nudgeSelection takes one of three paths: list
 * rows, events of the single selected part, or whole parts. For the last two it borrows the edit
 * state that mouse drags use, so it saves fields of that state first and puts them back at the
 * end. selectEditLane has to fill in the lane before the limits are computed. The step functions
 * work at seq->stepCursor, which nudgeSelection moves along as well.
 */
#include "edit_keys.h"

#include <algorithm>

#include "arrangement/track_row_moves.h"
#include "arrangement/track_rows.h"
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "editing/lane_edit.h"
#include "editing/lane_event_ops.h"
#include "engine/list_items.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/part_copy.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Takes its bounds in either order, so a reversed pair still gives a value between the two:
// holdTo(5, 3, -2) gives 3.
int32_t holdTo(int64_t v, int32_t lo, int32_t hi) { return clampInt64(v, std::min(lo, hi), std::max(lo, hi)); }

}  // namespace

CTrack* selectEditLane(CSequencer* seq, CEditState* s, CPart* part) {
    CTrack* track = seq && part ? seq->findTrackOfPart(part) : nullptr;
    if (!track || !s) return track;
    if (!(track->flags & kTrackSelected)) {
        for (CControllerLane* l : listItems<CControllerLane>(track->controllerLanes))
            if (l->flags & 1) {
                // The first lane with the bit ends the search even if it is a velocity lane; the
                // edit state then keeps the lane it had.
                if (l->laneKind != kKindVelocity) {
                    s->laneKind = kKindParam;
                    s->controllerLane = l;
                    s->laneIndex = l->number;
                }
                return track;
            }
        return track;
    }
    s->controllerLane = nullptr;
    s->laneKind = track->trackType == kTrackDrum ? kKindDrumSteps : kKindNotes;
    return track;
}

bool nudgeSelection(CSequencer* seq, const CTrackRows* rows, int32_t dx, int32_t dy) {
    CEditState* s = seq ? seq->editState : nullptr;
    if (!s || !seq->project || (!dx && !dy)) return false;
    // Without a grid a step is one tick, and the max keeps a zero step from swallowing the nudge.
    const int32_t step = s->grid ? std::max(1, s->grid->snapStep()) : 1;
    // Widened before the product, so a large dx cannot overflow 32 bits; the value is clamped
    // later.
    const int64_t dt = static_cast<int64_t>(dx) * step;
    CPart* part = seq->singleSelectedPart();
    const bool events = part && countSelectedEvents(part, 0, 0) > 0;
    // Rows move without selected events (dx comes first).
    if (!dx && !events) {
        if (!rows) return false;
        moveSelectedRows(seq, *rows, dy > 0 ? -1 : 1);
        return true;
    }
    CList* lanes = rows ? const_cast<CList*>(&rows->laneList) : nullptr;
    // The drag limits are computed into the edit state; a running drag's
    // own values stay as they were.
    const int32_t kind = s->laneKind, minT = s->minDeltaTime, maxT = s->maxDeltaTime;
    const int32_t minV = s->minDeltaValue, maxV = s->maxDeltaValue;
    CTrack* editTrack = s->editTrack;
    CControllerLane* lane = s->controllerLane;
    bool moved = false;
    // If the part's track is not found, control goes on to the branch that moves whole parts.
    if (events && selectEditLane(seq, s, part)) {
        const bool automation = s->laneKind == kKindParam;
        const bool drum = part->type == kPartDrum;
        computeEditLimits(part, s, kEditMove, seq, nullptr);
        // Time first; a key or row only without a time step. Keys rise
        // upward, drum rows count downward; automation moves in time only.
        const int32_t t = dx ? holdTo(dt, s->minDeltaTime, s->maxDeltaTime) : 0;
        // dy +1 asks for +1 in a note part and -1 in a drum part, and is then held to the value
        // limits. With dx set this is 0, so time wins when both are given.
        const int32_t v = dx || automation ? 0 : holdTo(drum ? -dy : dy, s->minDeltaValue, s->maxDeltaValue);
        if (t || v) {
            // The selected points of every list go along.
            moveOrEditEvents(seq, nullptr, part, t, v, 0, 0);
            moved = true;
        }
        // The step-record cursor goes along.
        if (seq->stepCursor.part() == part) {
            // The cursor moves by the full step even when the limits held the events back, and its
            // move alone makes the call return true.
            if (dx)
                seq->stepCursor.setPosition(clampInt64(static_cast<int64_t>(seq->stepCursor.position()) + dt,
                                                       INT32_MIN, INT32_MAX));
            else
                seq->stepCursor.setNote(clampInt64(static_cast<int64_t>(seq->stepCursor.note()) + (drum ? -dy : dy), 0,
                                                   127));
            moved = true;
        }
    } else if (lanes) {
        computeEditLimits(nullptr, s, kEditMove, seq, lanes);
        // Only the lower limit is taken from the edit state. With minDeltaTime at -100, a nudge of
        // -240 becomes -100; to the right the move is open up to INT32_MAX.
        const int32_t t = holdTo(dt, s->minDeltaTime, INT32_MAX);
        if (t) {
            seq->moveSelectedParts(t, 0, true, lanes, nullptr);
            moved = true;
        }
    }
    s->laneKind = kind;
    s->minDeltaTime = minT;
    s->maxDeltaTime = maxT;
    s->minDeltaValue = minV;
    s->maxDeltaValue = maxV;
    s->editTrack = editTrack;
    s->controllerLane = lane;
    return moved;
}

bool insertStepAtCursor(CSequencer* seq) {
    CEditState* s = seq ? seq->editState : nullptr;
    CPart* part = seq ? seq->stepCursor.part() : nullptr;
    // All refusals come before beginUndoStep, so a refused Insert opens no undo step.
    if (!s || !part || !seq->project || seq->singleSelectedPart() != part || countSelectedEvents(part, 0, 0) > 0)
        return false;
    CTrack* track = seq->findTrackOfPart(part);
    CPart* source = part->rootPart();
    const int32_t at = seq->stepCursor.position();
    const int32_t gridStep = s->grid ? std::max(1, s->grid->stepTicks()) : 240;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Insert"), seq, changeSeqParts);
    if (source->type == kPartMidi) {
        const int32_t key = clampInt64(seq->stepCursor.note(), 0, 127);
        // The range starts at 1 because a MIDI note-on with velocity 0 means note-off.
        const int32_t velocity = seq->options[kOptNoteSettings] ? clampInt64(s->velocity, 1, 127) : 100;
        uint32_t m = packMidi(0x90, key, velocity);
        if (track) m = track->applyMidiChannel(m);
        if (CMidiEvent* n = insertEventAt(step, part, addClamped(at, source->offset), m)) {
            n->length = gridStep;
            n->flags |= kEventSelected;
        }
    } else if (source->type == kPartDrum) {
        // The new drum step goes into a copy, and the recorded swap is what brings it into the
        // root part.
        CPart* copy = editableCopy(part);
        CDrumEvent* d = newDrumEvent(nullptr);
        d->row = clampInt64(seq->stepCursor.note(), 0, 127);
        d->length = s->grid ? std::max(1, s->grid->snapStep()) : 1;
        d->flags = kEventSelected;
        copy->insertEvent(eventTick(at), d);
        recordEventSwap(step, source, copy);
    }
    if (track) {
        // The mark of an entered step; the blocks read the flag word.
        CProjectLock lock(seq->project);
        track->flags |= kTrackStepEntered;
    }
    seq->project->commitUndoStep(step, false);
    seq->raiseChange(changeSeqParts);
    return true;
}

bool moveStepCursorToEdge(CSequencer* seq, bool end) {
    CPart* part = seq ? seq->stepCursor.part() : nullptr;
    if (!part) return false;
    CEditState* s = seq->editState;
    const int32_t gridStep = s && s->grid ? std::max(1, s->grid->stepTicks()) : 240;
    // Cursor positions are shifted by the part's offset. With length 3840, offset 480 and a grid
    // step of 240, Home gives -480 and End gives 3120, which is 3600 ticks further on.
    const int64_t position = end ? static_cast<int64_t>(seq->partLength(part)) - part->offset - gridStep
                                 : -static_cast<int64_t>(part->offset);
    seq->stepCursor.setPosition(clampInt64(position, INT32_MIN, INT32_MAX));
    seq->raiseChange(changeSeqParts);
    return true;
}

int32_t songEndTick(CSequencer* seq) {
    CProgram* prog = seq ? seq->currentProgram() : nullptr;
    // Kept in 64 bits so that a late start plus a long part cannot wrap before the clamp at the
    // end.
    int64_t end = 0;
    if (prog)
        for (CLane* l : listItems<CLane>(prog->lanes))
            for (CPart* p : listItems<CPart>(l->parts))
                end = std::max(end, static_cast<int64_t>(p->start) + seq->partLength(p));
    return clampInt64(end, 0, INT32_MAX);
}
