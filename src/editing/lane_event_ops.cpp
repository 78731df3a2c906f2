/*
 * Applies finished lane edits to a part's events: selecting by rectangle, moving, changing lengths
 * and velocities, and copying. Selecting sets flags directly on the events. The other edits get an
 * undo step from stepFor, record their changes in it and hand it to commit, even when all offsets
 * are zero, so that an insert still pending from the press is completed. A change is recorded
 * either as moves of single events or as an exchange of the part's events with an edited copy.
 * CInTrackActions passes a release in the song view's lanes on to these functions.
 */
#include "editing/lane_event_ops.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "editing/audio_event_geometry.h"
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "editing/lane_line_ops.h"
#include "editing/object_bar_edits.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/part_copy.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/event_moves.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// How far a move and a length change put the edited notes' ends: their
// sounding notes' note-offs move as far (clamped to a tick count).
int32_t noteEndShift(int32_t timeOffset, int32_t lengthChange) {
    return clampInt64(static_cast<int64_t>(timeOffset) + lengthChange, INT32_MIN, INT32_MAX);
}

void setSelected(CEventNode* e, bool on) {
    if (on)
        e->flags |= kEventSelected;
    else
        e->flags &= static_cast<uint8_t>(~kEventSelected);
}

CUndoAction* stepFor(CSequencer* seq, CEditState* s, const char* name) {
    // Has to run first: a remembered step that was undone or has left the undo list must not be
    // reused below.
    forgetUndonePendingStep(s, seq->project);
    // The press's insert, which the drag places or sizes: undone as the
    // insert it is, under its own name.
    if (s && s->pendingUndo) return s->pendingUndo;
    return seq->project->beginUndoStep(CStr(name), seq, 0x80);
}

void commit(CSequencer* seq, CEditState* s, CUndoAction* step) {
    // The press's pending step is committed by its release, once.
    if (s && s->pendingUndo == step) {
        // Cleared so that the next edit opens its own step and does not add to this finished one.
        s->pendingUndo = nullptr;
        s->pendingCommitted = 0;
    }
    seq->project->commitUndoStep(step, false);
}

}  // namespace

// Forgets a committed pending step that is no longer among the applied steps of the undo list.
// With undoIndex 4, a step at index 5 has been undone and one at index -1 is gone; both are
// forgotten, while one at index 4 is kept. Nothing is deleted here, and a step not yet committed
// is left alone.
void forgetUndonePendingStep(CEditState* s, CProject* project) {
    if (!s || !s->pendingUndo || !s->pendingCommitted) return;
    const int i = project ? project->undoList.indexOf(s->pendingUndo) : -1;
    if (i >= 0 && i <= project->undoIndex) return;
    s->pendingUndo = nullptr;
    s->pendingCommitted = 0;
}

void selectEventsInRect(CSequencer* seq, CEditState* s, CTrack* track, CPart* part, int32_t x1, int32_t y1,
                        int32_t x2, int32_t y2, int32_t laneKind, int32_t number, int32_t rowHeight,
                        CControllerLane* lane) {
    if (!s || !part) return;
    // From content pixels to pixels from the part's start and the lane's top. The ticks made from
    // them include the part's offset, which is why the walks below add it to the event times.
    x1 -= s->partOriginX;
    x2 -= s->partOriginX;
    y1 += s->laneOriginY;
    y2 += s->laneOriginY;
    if (laneKind == kKindNotes) y2 -= s->noteOffsetY;
    // The rubber band may be drawn in any direction; the tests below need the corners in order.
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    const int64_t t1 = pixelsToTicks(x1, s->zoom), t2 = pixelsToTicks(x2, s->zoom);
    // Keeps the divisions below from dividing by zero.
    const int32_t h = rowHeight > 0 ? rowHeight : 1;
    // Keys fall as y grows, so the lower edge gives the lowest key. With rows 10 high and no
    // scroll, y 100 to 129 covers keys 117 down to 115.
    const int64_t keyLow = 127 - (static_cast<int64_t>(s->noteScroll) + y2) / h;
    const int64_t keyHigh = 127 - (static_cast<int64_t>(s->noteScroll) + y1) / h;
    // The events are read from, and their flags set in, the root part.
    CPart* src = part->rootPart();
    if (laneKind == kKindParam) {
        const int32_t list = lane ? lane->automationList : number;
        int64_t m = 0;
        for (CLaneEvent* e = src->firstLaneEvent(list); e; e = nextEvent(e)) {
            // Event times are stored as distances from the previous event, so the running sum has
            // to include each one, selected or not.
            m += e->delta;
            // Points are chosen by time alone, both ends included; the rectangle's height does not
            // matter.
            setSelected(e, m + part->offset >= t1 && m + part->offset <= t2);
        }
        return;
    }
    // Lets the rectangle catch controller events that start up to six pixels to its left. At zoom
    // 96 that is 60 ticks, so an event at 950 is caught by a rectangle starting at 1000.
    const int64_t sixPixels = pixelsToTicks(6, s->zoom);
    int64_t m = part->offset;
    for (CEventNode* n = src->firstEvent(); n; n = n->next) {
        m += n->delta;
        if (part->type == kPartDrum && laneKind == kKindDrumSteps) {
            const CDrumEvent* d = static_cast<CDrumEvent*>(n);
            if (m + d->length - 1 >= t1 && m < t2 && track && d->row >= track->drumRowAtY(y1))
                setSelected(n, d->row <= track->drumRowAtY(y2));
        } else if (part->type == kPartMidi && laneKind == kKindNotes) {
            const CMidiEvent* e = static_cast<CMidiEvent*>(n);
            // The last tick a note covers is its start plus length less 1: a note at 0 with length
            // 120 ends at 119 and is not touched by a rectangle starting at 120. Notes outside the
            // time range keep their selection.
            if (isNoteOn(e->message) && m + e->length - 1 >= t1 && m < t2) {
                const int32_t key = midiData1(e->message);
                // A note within the time range but outside the keys is deselected.
                setSelected(n, key >= keyLow && key <= keyHigh);
            }
        } else if (part->type == kPartAudio && laneKind == kKindNotes) {
            // How long the clip sounds from where it lies in the song.
            const CAudioEvent* e = static_cast<CAudioEvent*>(n);
            const int32_t at = clampInt64(static_cast<int64_t>(part->start) + m, INT32_MIN, INT32_MAX);
            const int64_t length = seq ? audioEventLengthAt(seq, e, at) : audioEventLengthTicks(nullptr, e);
            setSelected(n, m + length >= t1 && m < t2);
        } else if (part->type == kPartMidi && laneKind >= -6 && laneKind <= -1) {
            const CMidiEvent* e = static_cast<CMidiEvent*>(n);
            // Within the time range, events of another kind or controller number are deselected.
            if (t1 <= m + sixPixels && m <= t2) setSelected(n, matchesControllerKind(e->message, laneKind, number));
        }
    }
}

// Edits the selected events of one lane. For an automation lane two arguments change meaning:
// valueOffset is the lane's height and velocityChange the distance in pixels.
void moveOrEditLaneEvents(CSequencer* seq, CEditState* s, CPart* part, int32_t laneKind, int32_t number,
                          int32_t timeOffset, int32_t valueOffset, int32_t lengthChange, int32_t velocityChange,
                          CControllerLane* lane, const char* label) {
    if (!seq || !seq->project || !part) return;
    const bool edit = lengthChange != 0 || velocityChange != 0;
    CUndoAction* step = stepFor(seq, s, label ? label : edit ? "Edit" : "Move");
    const bool automation = lane && lane->laneKind == kKindParam;
    const bool change = timeOffset || valueOffset || lengthChange || velocityChange;
    // Only the changed notes are recorded: a drag of a few notes in a long
    // part copies none of the others.
    bool planned = false;
    if (!automation && change) {
        // A drum part is edited as drum steps whatever lane kind was passed.
        const int32_t kind = part->type == kPartDrum ? kKindDrumSteps : laneKind;
        const bool selected = countSelectedEvents(part, kind, number) > 0;
        CEventMoves* moves = selected ? planEventEdits(part, kind, true, timeOffset, valueOffset, velocityChange,
                                                       lengthChange, number, valueOffset, 1)
                                      : nullptr;
        // Parts whose events it cannot copy take the whole-part exchange.
        planned = moves || !selected;
        if (CUndoChange* c = recordEventMoves(step, moves)) {
            // Passes the shift of the note ends on with the change: a move by 240 with a length
            // change of -60 shifts them by 180.
            c->changeKind = kChangeResized;
            c->changeValue = noteEndShift(timeOffset, lengthChange);
        }
    }
    if (!planned && change) {
        // The edit is made on a copy and the part itself stays unchanged until the recorded
        // exchange is applied, which is what lets undo bring the old events back.
        CPart* copy = editableCopy(part);
        if (automation) {
            if (countSelectedEvents(copy, kKindParam, lane->automationList) > 0)
                // The value change is pixels (velocityChange) over the lane's
                // height (valueOffset), the divisor editEvent takes.
                editEvents(copy, kKindParam, true, timeOffset, 0, valueOffset, 0, lane->automationList, velocityChange, 1);
        } else {
            const int32_t kind = part->type == kPartDrum ? kKindDrumSteps : laneKind;
            if (countSelectedEvents(copy, kind, number) > 0)
                editEvents(copy, kind, true, timeOffset, valueOffset, velocityChange, lengthChange, number, valueOffset, 1);
        }
        if (CUndoChange* c = recordEventSwap(step, part->rootPart(), copy)) {
            c->changeKind = kChangeResized;
            c->changeValue = noteEndShift(timeOffset, lengthChange);
        }
    }
    commit(seq, s, step);
}

// Edits the selection of the whole part, its events and the points of every automation list
// together, where moveOrEditLaneEvents handles a single lane.
void moveOrEditEvents(CSequencer* seq, CEditState* s, CPart* part, int32_t timeOffset, int32_t valueOffset,
                      int32_t lengthChange, int32_t velocityChange) {
    if (!seq || !seq->project || !part) return;
    CPart* root = part->rootPart();
    const int32_t kind = root->type == kPartDrum ? kKindDrumSteps : kKindNotes;
    // Only whether anything is selected matters, so both searches stop at the first hit.
    bool points = false, events = false;
    for (int32_t list = 0; list < kAutomationLists && !points; ++list)
        points = countSelectedEvents(root, kKindParam, list) > 0;
    for (CEventNode* n = root->firstEvent(); n && !events; n = n->next) events = (n->flags & kEventSelected) != 0;
    CUndoAction* step = stepFor(seq, s, lengthChange != 0 || velocityChange != 0 ? "Edit" : "Move");
    if (timeOffset || valueOffset || lengthChange || velocityChange) {
        // Without points only the changed events are recorded.
        CEventMoves* moves = nullptr;
        // Selected points rule out the planned moves, because the plan is made for notes or drum
        // steps only.
        if (!points && events)
            moves = planEventEdits(part, kind, true, timeOffset, valueOffset, velocityChange, lengthChange, 0,
                                   valueOffset, 1);
        if (moves) {
            if (CUndoChange* c = recordEventMoves(step, moves)) {
                c->changeKind = kChangeResized;
                c->changeValue = noteEndShift(timeOffset, lengthChange);
            }
        } else if (points || events) {
            // Points and events are changed in the same copy, so a single exchange covers both.
            CPart* copy = editableCopy(part);
            // A point's value change is the velocity argument over the value
            // offset, as in a lane (so none for a move by keys or buttons).
            for (int32_t list = 0; list < kAutomationLists; ++list)
                if (countSelectedEvents(copy, kKindParam, list) > 0)
                    editEvents(copy, kKindParam, true, timeOffset, 0, valueOffset, 0, list, velocityChange, 1);
            if (events)
                editEvents(copy, kind, true, timeOffset, valueOffset, velocityChange, lengthChange, 0, valueOffset, 1);
            if (CUndoChange* c = recordEventSwap(step, root, copy)) {
                c->changeKind = kChangeResized;
                c->changeValue = noteEndShift(timeOffset, lengthChange);
            }
        }
    }
    commit(seq, s, step);
}

// Leaves the selected originals in place, deselected, and adds selected copies at the offset, so
// that a following edit acts on the copies. Without an offset nothing is copied, but the step is
// still committed.
void copyLaneEvents(CSequencer* seq, CEditState* s, CPart* part, int32_t laneKind, int32_t timeOffset,
                    int32_t valueOffset) {
    if (!seq || !seq->project || !part) return;
    CUndoAction* step = stepFor(seq, s, "Copy");
    CControllerLane* lane = s ? s->controllerLane : nullptr;
    if (laneKind == kKindParam) {
        // The lane's points: each selected one deselected and a selected
        // copy put at its time plus the offset, its value raised by the
        // pixels over the lane's height.
        const int32_t list = lane ? lane->automationList : -1;
        // A list in range also means that there is a lane and so an edit state, which the lines
        // below use without checking.
        if ((timeOffset || valueOffset) && list >= 0 && list < kAutomationLists) {
            CPart* copy = editableCopy(part);
            // Pixels to value: 20 pixels in a lane 80 high are 0.25. A point at 0.9 would then
            // reach 1.15 and is held at 1.
            const float change = s->laneHeight > 0 ? static_cast<float>(valueOffset) / s->laneHeight : 0.0f;
            // The copies are collected first and inserted after the walk. Inserted during it, they
            // would disturb the summed distances and, being selected, could be met and copied
            // again.
            std::vector<std::pair<int64_t, CLaneEvent*>> added;
            int64_t m = 0;
            for (CLaneEvent* e = copy->firstLaneEvent(list); e; e = nextEvent(e)) {
                m += e->delta;
                if (!(e->flags & kEventSelected)) continue;
                e->flags &= static_cast<uint8_t>(~kEventSelected);
                CLaneEvent* c = newLaneEvent(e, e->value);
                c->value = clampReal(e->value + change, 0.0f, 1.0f);
                c->flags = kEventSelected;
                added.push_back({m + timeOffset, c});
            }
            // A copy that would land before the start is put at 0: a point at 120 copied by -240
            // goes to 0, not -120.
            for (auto& a : added) copy->insertLaneEvent(eventTick(std::max<int64_t>(0, a.first)), a.second, list);
            recordEventSwap(step, part->rootPart(), copy);
        }
        commit(seq, s, step);
        return;
    }
    if (timeOffset || valueOffset) {
        CPart* copy = editableCopy(part);
        std::vector<std::pair<int64_t, CEventNode*>> added;
        int64_t m = 0;
        for (CEventNode* n = copy->firstEvent(); n; n = n->next) {
            m += n->delta;
            if (!(n->flags & kEventSelected)) continue;
            n->flags &= static_cast<uint8_t>(~kEventSelected);
            CEventNode* c = nullptr;
            if (part->type == kPartMidi) {
                CMidiEvent* e = newMidiEvent(static_cast<CMidiEvent*>(n));
                // Keys are held within 0 to 127, so copying key 120 up by 12 gives 127.
                const int32_t key = std::min(127, std::max(0, midiData1(e->message) + valueOffset));
                // The key is the message's second byte; status and velocity stay as they are.
                e->message = (e->message & ~0xFF00u) | static_cast<uint32_t>(key) << 8;
                c = e;
            } else if (part->type == kPartDrum) {
                CDrumEvent* e = newDrumEvent(static_cast<CDrumEvent*>(n));
                e->row = std::max(0, e->row + valueOffset);
                c = e;
            } else if (part->type == kPartAudio) {
                c = newAudioEvent(static_cast<CAudioEvent*>(n));
            }
            if (!c) continue;
            // Sets the selected flag alone; other flags of the source are not carried over.
            c->flags = kEventSelected;
            added.push_back({m + timeOffset, c});
        }
        for (auto& a : added) copy->insertEvent(eventTick(std::max<int64_t>(0, a.first)), a.second);
        recordEventSwap(step, part->rootPart(), copy);
    }
    commit(seq, s, step);
}

void CInTrackActions::selectInRect(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    selectEventsInRect(sequencer, s, track, part, x1, y1, x2, y2, s->laneKind, s->laneIndex, rowHeight,
                       s->controllerLane);
    // Selecting records no undo step, so the change has to be announced here.
    if (sequencer) sequencer->raiseChange(0x80);
}

void CInTrackActions::moveOrEdit(CEditState* s, CPart* part, int32_t move, int32_t key, int32_t length,
                                 int32_t velocity) {
    // Here the vertical drag is still in pixels, so the key, length and velocity arguments are
    // passed over and the lane's height and deltaValue are handed on. A drag of 20 in a lane 80
    // high asks for a change of 0.25.
    if (s->controllerLane && s->controllerLane->laneKind == kKindParam) {
        // An automation lane: the value change is pixels over the lane's height.
        moveOrEditLaneEvents(sequencer, s, part, kKindParam, s->laneIndex, move, s->laneHeight, 0, s->deltaValue,
                             s->controllerLane);
        return;
    }
    moveOrEditLaneEvents(sequencer, s, part, s->laneKind, s->laneIndex, move, key, length, velocity, s->controllerLane);
}

void CInTrackActions::drawLine(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    drawLaneLine(sequencer, s, part, x1, y1, x2, y2, s->laneKind, s->laneIndex);
}

void CInTrackActions::copy(CEditState* s, CPart* part, int32_t time, int32_t key, int32_t) {
    copyLaneEvents(sequencer, s, part, s->laneKind, time, key);
}

// The leading :: reaches the free function; inside the class its name is hidden by this method.
void CInTrackActions::editCurve(CPart* part, int32_t list, float value, bool absolute) {
    ::editCurve(sequencer, part, list, value, absolute);
}

void CInTrackActions::resizeStarts(CPart* part, int32_t amount) { resizeEventStarts(sequencer, part, amount); }

namespace {

// The Move and Transpose buttons move the selection of every list.
void moveHook(CSequencer* seq, CEditState* s, CPart* part, int32_t, int32_t timeOffset, int32_t keyChange) {
    // Length and velocity changes are 0, so selected automation points move in time but keep their
    // values.
    moveOrEditEvents(seq, s, part, timeOffset, keyChange, 0, 0);
}

}  // namespace

// Has to run before the Move and Transpose buttons can reach moveOrEditEvents through the hook.
void registerLaneEventMoves() { setMoveOrEditEventsHook(&moveHook); }
