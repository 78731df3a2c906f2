/*
 * Turns a mouse press in a lane into the start of a drag, or into an edit completed at once.
 * beginLaneEdit converts the pointer to part ticks and lane pixels, hit-tests, and picks one
 * branch from the button, the modifier keys, the lane kind and the zone. Inserts and splits commit
 * their undo step here, while controller drawing and drum parameters leave theirs open in the edit
 * state for the drag to go on with. The other branches only set the edit kind, adjusting selection
 * or range where needed. Two time bases meet: part ticks include the part's offset, content ticks
 * do not, so the offset is subtracted before writing to an event list.
 */
#include "editing/drum_steps.h"
#include "editing/edit_copies.h"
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

// The event is cast by the part's type, so it must come from the main list and never from an
// automation list.
bool splittable(CPart* part, CEventNode* e) {
    if (part->type == kPartMidi) return isNoteOn(static_cast<CMidiEvent*>(e)->message);
    return part->type == kPartDrum || part->type == kPartAudio;
}

// An event that is already selected keeps the whole selection, so a drag begun on one of several
// selected events acts on them all.
void selectOnly(CPart* part, CEventNode* e) {
    if (e->flags & kEventSelected) return;
    deselectAllEvents(part);
    e->flags |= kEventSelected;
}

// The lane value 0..1 of a y (1 at the top).
float laneValue(const CEditState* s, int32_t y) {
    if (s->laneHeight <= 0) return 0.0f;
    return clampReal(1.0f - static_cast<float>((static_cast<double>(y) + s->laneOriginY) / s->laneHeight), 0.0f, 1.0f);
}

// Step recording: a press places the step cursor and does nothing else.
void placeStepCursor(CEditState* s, CPart* part, CSequencer* seq, CTrack* track, int32_t tick, int32_t laneY,
                     int32_t rowHeight) {
    int32_t note = seq->stepCursor.note();
    // Moving the cursor to another part starts the step count again; within the same part it runs
    // on.
    if (seq->stepCursor.part() != part) {
        seq->stepCounter = 0;
        note = part->type == kPartDrum ? 0 : 60;
    }
    // The step under the pointer, from the part's start; the position counts
    // in content time, as Insert writes and the lanes draw it.
    const int32_t position = addClamped(snapToGrid(s->grid->snapStep(), tick, false), -static_cast<int64_t>(part->offset));
    if (part->type == kPartDrum) {
        note = clampInt(track ? track->drumRowAtY(laneY) : 0, 0, 127);
    } else {
        // Rows count down from key 127, so row 67 is note 60. Rows outside 0 to 127 fall back to
        // note 0.
        const int32_t row = rowHeight > 0 ? laneY / rowHeight : 0;
        note = row >= 128 || row < 0 ? 0 : 127 - row;
    }
    seq->stepCursor.set(part, note, position);
    seq->raiseChange(changeSeqParts);
}

// Inserts on a double click or Alt on nothing; the step is committed (and
// applied) at once and stays the edit state's.
void insertAtPress(CEditState* s, CPart* part, CSequencer* seq, CTrack* track, int32_t x, int32_t y, int32_t flags,
                   int32_t tick, int32_t laneY, int32_t rowHeight) {
    CProject* project = seq->project;
    const int32_t laneKind = s->laneKind;
    const int32_t step = s->grid->snapStep();
    const int32_t at = snapToGrid(step, tick, false);
    const bool controllerInsert = part->type == kPartMidi &&
                                  (laneKind == kKindControlChange || laneKind == kKindProgramChange ||
                                   laneKind == kKindChannelPressure || laneKind == kKindPitchBend);
    // Clears the selection before any copy is taken, so that the inserted event ends up as the
    // only selected one.
    deselectAllEvents(part);
    CStr label("Insert");
    if (controllerInsert) label = CStr("Insert ") + controllerKindName(laneKind, s->laneIndex);
    CUndoAction* undo = project->beginUndoStep(label, seq, changeSeqParts);
    int32_t kind = kEditNone;
    CMidiEvent* note = nullptr;
    CEventNode* inserted = nullptr;
    int32_t length = 0, row = 0;
    if (laneKind == kKindNotes && part->type == kPartMidi) {
        const bool remember = seq->options[kOptNoteSettings] != 0;
        row = rowHeight > 0 ? laneY / rowHeight : 0;
        if (row >= 0 && row < 128) {
            // The lower bound is 1 because a note-on with velocity 0 means note-off in MIDI.
            const int32_t velocity = clampInt(remember ? s->velocity : 100, 1, 127);
            const uint32_t m = track ? track->applyMidiChannel(packMidi(0x90, 127 - row, velocity))
                                     : packMidi(0x90, 127 - row, velocity);
            note = insertEventAt(undo, part, at, m);
            length = remember ? s->noteLength : step;
            if (length < 1) length = 1;
            note->length = length;
            note->flags |= kEventSelected;
            if (track) track->raiseChange(changeSeqParts);
            inserted = note;
            kind = kEditMove;
        }
    } else if (controllerInsert) {
        // A zero message stands for no value to insert; the step then stays empty and the press
        // ends as kEditNone.
        uint32_t m = laneValueToMessage(s, y);
        if (m && track) m = track->applyMidiChannel(m);
        if (m) {
            s->selectedCount = 0;
            inserted = insertEventAt(undo, part, at, m);
            kind = kEditDraw;
        }
    } else if (laneKind == kKindDrumSteps && part->type == kPartDrum) {
        // Without a track the row equals the pad count and fails the test below, so no step is
        // inserted.
        row = track ? track->drumRowAtY(laneY) : drumPadCount(track);
        if (row < drumPadCount(track)) {
            CPart* source = part->rootPart();
            CPart* copy = copyForStep(source);
            CDrumEvent* d = newDrumEvent(nullptr);
            d->row = row;
            d->length = step;
            d->flags = kEventSelected;
            // The list holds content ticks: with an offset of -480, part tick 960 is written at
            // 1440.
            copy->insertEvent(addClamped(at, -static_cast<int64_t>(source->offset)), d);
            // The step exchanges the copy's events with the source's, so once it is committed the
            // new node belongs to the live part and the drag can hold on to it.
            recordEventSwap(undo, source, copy);
            inserted = d;
            kind = kEditMove;
        }
    } else if (laneKind == kKindParam && s->controllerLane && s->laneHeight > 0) {
        const int32_t list = s->controllerLane->automationList;
        if (list >= 0 && list < kAutomationLists) {
            CPart* source = part->rootPart();
            CPart* copy = copyForStep(source);
            CLaneEvent* p = newLaneEvent(nullptr, laneValue(s, y));
            p->flags = kEventSelected;
            // Notes and drum steps pass false to start on the grid step under the pointer; a point
            // passes true to go to the near grid line.
            const int32_t near = snapToGrid(step, tick, true);
            copy->insertLaneEvent(addClamped(near, -static_cast<int64_t>(source->offset)), p, list);
            recordEventSwap(undo, source, copy);
            inserted = p;
            kind = kEditMove;
        }
    }
    // Committed here, so an insert is undone alone; applied before the
    // drag goes on with the inserted event.
    project->commitUndoStep(undo, false);
    // The commit above also closes a step into which nothing was inserted; such a step is not kept
    // as pending.
    if (!inserted) {
        s->reset(kEditNone, x, y, flags);
        return;
    }
    // The true marks a step that is already committed, unlike the open ones kept by the drawing
    // branches of beginLaneEdit.
    keepPendingStep(s, undo, true);
    s->reset(kind, x, y, flags);
    if (note) {
        s->snapEndRef = length;
        // Keeps the length at 1 or more while dragging: a note of 240 ticks can change by -239 at
        // most.
        s->minLengthDelta = 1 - length;
        s->pressRow = row;
        s->snapStartRef = at;
        // Stops the note at part tick 0: inserted at 480, it can move back by 480. INT32_MIN has
        // no positive counterpart in 32 bits, so it is replaced by INT32_MAX.
        s->minDeltaTime = at == INT32_MIN ? INT32_MAX : -at;
        previewEventNotes(track, part, note, 0);
    } else if (kind == kEditMove && part->type == kPartDrum) {
        previewEventNotes(track, part, inserted, 0);
    }
}

// Works on a copy of the root part and finds the event there by its index, so the copy must keep
// the order of the list. It returns before opening a step when the event is not found.
void splitAtPress(CEditState* s, CPart* part, CSequencer* seq, CEventNode* hit, int32_t tick) {
    CPart* source = part->rootPart();
    const int32_t position = eventPosition(source, hit);
    const int32_t index = nodeIndex(source->firstEvent(), hit);
    if (position == INT32_MIN || index < 0) return;
    const int32_t step = s->grid->snapStep();
    // Relative snap measures the grid from the event's own start. With a step of 240, an event at
    // 100 and the pointer at 350, the cut falls at 340; otherwise it falls on the song grid, at
    // 240.
    const int32_t at = s->grid->relativeSnap ? addClamped(position, snapToGrid(step, addClamped(tick, -static_cast<int64_t>(position)), true))
                                             : snapToGrid(step, tick, true);
    CUndoAction* undo = seq->project->beginUndoStep(CStr("Split"), seq, changeSeqParts);
    CPart* copy = copyForStep(source);
    CEventNode* e = nodeAt(copy->firstEvent(), index);
    const int32_t offset = addClamped(at, -static_cast<int64_t>(position));
    const int32_t content = addClamped(position, -static_cast<int64_t>(source->offset));
    // Read before the split, as the change value below needs the old length.
    int32_t length = 0;
    if (source->type == kPartMidi) length = static_cast<CMidiEvent*>(e)->length;
    if (source->type == kPartDrum) length = static_cast<CDrumEvent*>(e)->length;
    if (source->type == kPartAudio) length = static_cast<CAudioEvent*>(e)->length;
    if (e && splitEventAt(seq, source, copy, e, content, offset)) {
        if (CUndoChange* c = recordEventSwap(undo, source, copy)) {
            c->changeKind = kChangeResized;
            // The change in length of the first piece: cutting 960 ticks at 240 gives -720.
            c->changeValue = addClamped(offset, -static_cast<int64_t>(length));
        }
    } else {
        // Only a successful split hands the copy to the step, so here it must be deleted. The
        // empty step is still committed to close it.
        delete copy;
    }
    seq->project->commitUndoStep(undo, false);
}

}  // namespace

// The order of the branches is part of the behaviour: each relies on the earlier ones having taken
// their cases, such as the right button's later branches on a hit being present. Step recording
// comes first and overrides every left-button tool in MIDI and drum parts.
void beginLaneEdit(int32_t x, int32_t y, int32_t flags, CEditState* s, CPart* part, CSequencer* seq,
                   int32_t rowHeight, CTrack* track) {
    if (!s || !part || !seq || !seq->project) return;
    const int32_t tick = laneTickAt(s, x);
    const int32_t laneY = addClamped(addClamped(y, s->laneOriginY), s->noteScroll);
    const int32_t laneKind = s->laneKind;
    const bool left = (flags & kMouseLeft) != 0, right = (flags & kMouseRight) != 0;
    const bool controller = isControllerKind(laneKind);
    const bool automation = laneKind == kKindParam;
    s->editTrack = track;

    if (left && seq->stepCursor.part() && (part->type == kPartMidi || part->type == kPartDrum)) {
        placeStepCursor(s, part, seq, track, tick, laneY, rowHeight);
        return;
    }
    int32_t zone = kZoneBody;
    // Note, drum and clip lanes pass no lane, which makes the hit test search the part's main
    // list.
    CControllerLane* lane = controller || automation ? s->controllerLane : nullptr;
    CEventNode* hit = hitTestEvent(seq, track, part, tick, laneY, &zone, s->zoom, s->laneHeight, rowHeight, lane);

    // Ctrl means the line tool only in controller lanes; elsewhere it turns a move into a copy
    // further down.
    if (left && (flags & kMouseCtrl) && controller) {
        s->reset(kEditLine, x, y, flags);
    } else if (left && (flags & (kMouseDouble | kMouseAlt)) && !hit) {
        insertAtPress(s, part, seq, track, x, y, flags, tick, laneY, rowHeight);
    } else if (left && ((flags & kMouseShift) || (!hit && !controller))) {
        if (!(flags & kMouseShift)) deselectAllEvents(part);
        CEditState* range = seq->editState;
        int32_t startX = x;
        const bool onEdge = (zone == kZoneRangeStart || zone == kZoneRangeEnd) && range && range->rangePart == part;
        // The drag continues the range from its other edge.
        if (onEdge)
            startX = s->partOriginX + ticksToPixels(zone == kZoneRangeStart ? range->rangeEnd : range->rangeStart, s->zoom);
        // The marked range is detached while the band is dragged. Its ticks are cleared only when
        // the press was not on one of its edges.
        if (range) {
            range->rangePart = nullptr;
            if (!onEdge) range->rangeStart = range->rangeEnd = 0;
        }
        s->reset(kEditRubberBand, startX, y, flags);
        // The band may be anchored at the far edge of the range, so the pointer's real position is
        // set separately.
        s->currentPoint = makePoint(x, y);
    } else if (left && automation && hit) {
        selectOnly(part, hit);
        s->reset(zone == kZoneCurve ? kEditBendCurve : (flags & kMouseCtrl) ? kEditCopy : kEditMove, x, y, flags);
    } else if (left && controller) {
        CUndoAction* undo = seq->project->beginUndoStep(CStr("Edit ") + controllerKindName(laneKind, s->laneIndex),
                                                        seq, changeSeqParts);
        s->reset(kEditDraw, x, y, flags);
        keepPendingStep(s, undo, false);
        // Drawing is told how many events of this kind are selected, and the first value is
        // written at once, without waiting for the mouse to move.
        s->selectedCount = countSelectedEvents(part, laneKind, s->laneIndex);
        setControllerValueAt(part, laneKind, s->laneIndex, tick, laneValue(s, y), s->selectedCount, s);
    } else if (left && hit) {
        if (zone == kZoneDrumParam && part->type == kPartDrum) {
            // The hit test gives this zone only when it found an expanded pad at the same height,
            // so the pad exists here.
            CSound* pad = drumPadAt(track, track ? track->drumRowAtY(laneY) : -1);
            CUndoAction* undo = seq->project->beginUndoStep(CStr("Drum param"), seq, changeSeqParts);
            s->reset(kEditDrumParam, x, y, flags);
            keepPendingStep(s, undo, false);
            s->paramPad = pad;
            s->laneHeight = kDrumParamAreaHeight;
            const int32_t top = padRowTop(track, pad);
            // The value is 0 at the lower edge of the expanded row and reaches 1 one parameter
            // area height above it.
            setDrumEventParamRecorded(s, static_cast<CDrumEvent*>(hit), padStepParam(pad),
                                      static_cast<float>(top + kDrumRowExpandedHeight - laneY) / kDrumParamAreaHeight);
        } else {
            selectOnly(part, hit);
            // Edges are tested before Ctrl, so Ctrl on an edge resizes and does not copy.
            const int32_t kind = zone == kZoneStart ? kEditResizeStart
                                 : zone == kZoneEnd ? kEditResizeEnd
                                 : (flags & kMouseCtrl) ? kEditCopy
                                                        : kEditMove;
            s->reset(kind, x, y, flags);
            s->pressRow = rowHeight > 0 ? laneY / rowHeight : 0;
            if (kind == kEditMove) previewEventNotes(track, part, hit, 0);
        }
    } else if (right && !hit) {
        s->reset(kEditMenu, x, y, flags);
    } else if (right && (flags & kMouseAlt) && !automation && splittable(part, hit)) {
        // Also in the velocity lane, whose hits are the notes themselves.
        s->reset(kEditNone, x, y, flags);
        splitAtPress(s, part, seq, hit, tick);
    } else if (right) {
        selectOnly(part, hit);
        s->reset(zone == kZoneCurve ? kEditStraightenCurve : part->type == kPartAudio ? kEditMenu : kEditDelete, x, y,
                 flags);
    }
    seq->raiseChange(changeSeqParts);
    if (seq->editorComp) seq->editorComp->raiseChange(changeSeqParts);
}

// Subtracts in 64 bits, so a far scrolled origin cannot overflow. The result is relative to the
// part.
int32_t laneTickAt(const CEditState* s, int32_t x) {
    return s ? pixelsToTicks(static_cast<int64_t>(x) - s->partOriginX, s->zoom) : 0;
}

// Drum rows come from the track, as expanded pads make their heights differ; other rows are
// uniform. The row is not limited to 127, so callers must check it.
int32_t laneRowAt(CEditState* s, CTrack* track, CPart* part, int32_t laneY, int32_t rowHeight) {
    if (part && part->type == kPartDrum) return track ? track->drumRowAtY(laneY) : 0;
    return rowHeight > 0 ? laneY / rowHeight : 0;
}
