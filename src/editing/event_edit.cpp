/*
 * Changes, moves, finds and measures the events of one part. editEvent alters a single node by
 * lane kind; editEvents runs it over a list in place, while planEventEdits runs it on copies of
 * nodes and collects them with their old and new ticks. Those two must agree on the kind, the
 * nodes chosen and the target ticks, or a planned edit would differ from a direct one. Nodes store
 * deltas, so a tick is found by summing from the head of the list.
 */
#include "editing/event_edit.h"

#include <vector>

#include "editing/edit_math.h"
#include "editing/main_list_relink.h"
#include "engine/midi_message.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/event_moves.h"
#include "sequencer/model/part.h"

namespace {

// Takes 64 bits so that callers can add a delta before the clamp without overflowing.
int32_t clampByte(int64_t v) { return clampInt64(v, 0, 127); }

// Replaces bits 8 to 15 and keeps the rest: 0x00643C90 with 0x40 becomes 0x00644090. withData2
// does the same for bits 16 to 23.
uint32_t withData1(uint32_t m, int32_t d1) { return (m & 0xFFFF00FFu) | (static_cast<uint32_t>(d1 & 0xFF) << 8); }
uint32_t withData2(uint32_t m, int32_t d2) { return (m & 0xFF00FFFFu) | (static_cast<uint32_t>(d2 & 0xFF) << 16); }

// A length change that keeps the length above 0, else none.
void changeLength(int32_t* length, bool relative, int32_t amount) {
    // A relative change that would reach 0 is dropped, not clamped: 100 with -100 stays 100, while
    // 100 with -99 becomes 1.
    if (relative) {
        const int64_t n = static_cast<int64_t>(*length) + amount;
        if (n > 0) *length = clampInt64(n, 1, INT32_MAX);
    } else if (amount > 0) {
        *length = amount;
    }
}

// A velocity of 0 means no change in both modes. The result stops at 1 because MIDI reads a
// note-on with velocity 0 as a note-off.
void editVelocity(CMidiEvent* e, bool relative, int32_t velocity) {
    if (!isNoteOn(e->message) || velocity == 0) return;
    const int64_t v = relative ? static_cast<int64_t>(midiData2(e->message)) + velocity : velocity;
    e->message = withData2(e->message, clampInt64(v, 1, 127));
}

}  // namespace

void editEvent(CEventNode* node, int32_t laneKind, bool relative, int32_t keyDelta, int32_t velocity,
               int32_t length, int32_t param, int32_t value) {
    if (!node) return;
    switch (laneKind) {
    case kKindDrumSteps: {
        CDrumEvent* d = static_cast<CDrumEvent*>(node);
        if (relative) {
            // Rows stay in the byte a song stores; a length never reaches 0.
            d->row = clampByte(static_cast<int64_t>(d->row) + keyDelta);
            changeLength(&d->length, true, length);
        } else {
            // An absolute edit of a step sets only its length; keyDelta is ignored and the row
            // stays.
            changeLength(&d->length, false, length);
        }
        return;
    }
    case kKindAudio:
        changeLength(&static_cast<CAudioEvent*>(node)->length, relative, length);
        return;
    case kKindNotes: {
        CMidiEvent* e = static_cast<CMidiEvent*>(node);
        if (!isNoteOn(e->message)) return;
        if (length != 0) changeLength(&e->length, relative, length);
        // keyDelta is added in both modes, so an absolute edit sets length and velocity but still
        // moves the key: 60 with 5 gives 65.
        if (keyDelta != 0)
            e->message = withData1(e->message, clampByte(static_cast<int64_t>(midiData1(e->message)) + keyDelta));
        editVelocity(e, relative, velocity);
        return;
    }
    case kKindVelocity:
        editVelocity(static_cast<CMidiEvent*>(node), relative, velocity);
        return;
    case kKindParam: {
        CLaneEvent* e = static_cast<CLaneEvent*>(node);
        // velocity carries the lane height: none, no scale.
        if (value == 0 || velocity == 0) return;
        // A value of 25 in a lane 100 high gives 0.25, which replaces the point's value or is
        // added to it; the result is held within 0 to 1.
        const float v = static_cast<float>(value) / static_cast<float>(velocity);
        e->value = clampReal(relative ? e->value + v : v, 0.0f, 1.0f);
        return;
    }
    default:
        break;
    }
    // The kinds left over all work on packed MIDI messages. The cast checks nothing, so the caller
    // must have matched the kind to the node's type. Each case below also tests the status, so a
    // message of another sort in the same list is left alone.
    CMidiEvent* e = static_cast<CMidiEvent*>(node);
    const int status = midiStatus(e->message);
    const int d1 = midiData1(e->message), d2 = midiData2(e->message);
    switch (laneKind) {
    case kKindProgramChange:
    case kKindChannelPressure:
        // These two messages carry their value in the first data byte, so the new amount comes
        // from param, not from value.
        if (status != (laneKind == kKindProgramChange ? 0xC0 : 0xD0)) return;
        e->message = withData1(e->message, clampByte(relative ? static_cast<int64_t>(d1) + param : param));
        return;
    case kKindAftertouch:
        if (status != 0xA0) return;
        e->message = withData2(e->message, clampByte(relative ? static_cast<int64_t>(d2) + value : value));
        return;
    case kKindPitchBend:
        if (status != 0xE0) return;
        if (relative) {
            e->message = withData1(e->message, clampByte(static_cast<int64_t>(d1) + param));
        } else {
            // Data bytes stay data bytes: a value past 127 would spill into
            // the next byte of the packed message.
            e->message = withData2(withData1(e->message, clampByte(param)), clampByte(value));
        }
        return;
    case kKindControlChange:
        // Here param selects and does not change anything: events of other controller numbers are
        // skipped, and value goes into the second data byte.
        if (status != 0xB0 || d1 != param) return;
        e->message = withData2(e->message, clampByte(relative ? static_cast<int64_t>(d2) + value : value));
        return;
    default:
        return;
    }
}

namespace {

// The shift of the selected runs of an automation list, clamped so that no
// run passes the point before it or the one after it (the first point may
// go back to the part's start).
void shiftAutomationRuns(CPart* part, CLaneEvent* head, int32_t timeOffset) {
    if (timeOffset == 0 || !head) return;
    // The first pass finds how far all runs can move together, the second applies it. With a gap
    // of 30 before a run and 20 after it, the shift is held to -30 to 20, so 50 becomes 20.
    int64_t lo = INT64_MIN, hi = INT64_MAX;
    bool previousSelected = false;
    for (CEventNode* e = head; e; e = e->next) {
        const bool selected = (e->flags & kEventSelected) != 0;
        if (selected && !previousSelected) {
            // Moving a run back shrinks the delta of its first point, so that delta is the room.
            // The head has no point before it and may also use up the part's offset.
            const int64_t room = static_cast<int64_t>(e->delta) + (e == head ? part->offset : 0);
            if (-room > lo) lo = -room;
        }
        if (!selected && previousSelected && e->delta < hi) hi = e->delta;
        previousSelected = selected;
    }
    int64_t o = timeOffset;
    // A negative gap puts a limit on the wrong side of 0. The shift is then cancelled, since
    // clamping to that limit would push the points the opposite way.
    if (o < lo) o = lo > 0 ? 0 : lo;
    if (o > hi) o = hi < 0 ? 0 : hi;
    if (o == 0) return;
    previousSelected = false;
    for (CEventNode* e = head; e; e = e->next) {
        const bool selected = (e->flags & kEventSelected) != 0;
        // Only the borders of a run change: its first point takes the shift and the first
        // unselected point after it gives it back. Points inside the run and those beyond it keep
        // their spacing.
        if (selected && !previousSelected) e->delta = addClamped(e->delta, o);
        if (!selected && previousSelected) e->delta = addClamped(e->delta, -o);
        previousSelected = selected;
    }
}

// The lane kind an edit of a part's main list takes for its events: clips
// of audio parts, steps of drum parts; kAll (no edit) where the kind does
// not fit the events.
int32_t mainListKind(int32_t partType, int32_t laneKind) {
    switch (partType) {
    case kPartAudio: return laneKind == kKindNotes || laneKind == kKindAudio ? kKindAudio : kKindAll;
    case kPartDrum: return laneKind == kKindNotes || laneKind == kKindDrumSteps ? kKindDrumSteps : kKindAll;
    case kPartMidi: return laneKind == kKindDrumSteps || laneKind == kKindAudio ? kKindAll : laneKind;
    default: return kKindAll;
    }
}

}  // namespace

void editEvents(CPart* part, int32_t laneKind, bool relative, int32_t timeOffset, int32_t keyDelta,
                int32_t velocity, int32_t length, int32_t param, int32_t value, int32_t onlySelected) {
    if (!part) return;
    if (laneKind == kKindParam) {
        CLaneEvent* head = part->firstLaneEvent(param);
        if (!head) return;
        for (CEventNode* e = head; e; e = e->next)
            if (!onlySelected || (e->flags & kEventSelected))
                editEvent(e, laneKind, relative, keyDelta, velocity, length, param, value);
        // The shift concerns selected points only, even when onlySelected is 0 and the value edit
        // above reached every point.
        shiftAutomationRuns(part, head, timeOffset);
        return;
    }
    // The note lane of the part editor shows clips and steps too: the kind
    // follows the part's events, and no node is edited as another kind.
    const int32_t kind = mainListKind(part->rootPart()->type, laneKind);
    // The callback edits the node and returns the tick it should have. Selected events move even
    // when the kind does not fit the part, because kKindAll holds back only the content edit.
    relinkMainList(part, [&](CEventNode* e, int64_t position) {
        const bool selected = (e->flags & kEventSelected) != 0;
        if (kind != kKindAll && (!onlySelected || selected))
            editEvent(e, kind, relative, keyDelta, velocity, length, param, value);
        return timeOffset != 0 && selected ? position + timeOffset : position;
    });
}

CEventMoves* planEventEdits(CPart* part, int32_t laneKind, bool relative, int32_t timeOffset, int32_t keyDelta,
                            int32_t velocity, int32_t length, int32_t param, int32_t value, int32_t onlySelected) {
    if (!part || laneKind == kKindParam) return nullptr;
    CPart* root = part->rootPart();
    if (root->type != kPartMidi && root->type != kPartDrum && root->type != kPartAudio) return nullptr;
    const int32_t kind = mainListKind(root->type, laneKind);
    CEventMoves* moves = new CEventMoves(root);
    // Content ticks, without the part's offset.
    int64_t position = 0;
    for (CEventNode* e = root->mainList().head(); e; e = e->next) {
        position += e->delta;
        const bool selected = (e->flags & kEventSelected) != 0;
        const bool edit = kind != kKindAll && (!onlySelected || selected);
        // Where editEvents' relink would put it.
        const int64_t to = clampInt64(timeOffset != 0 && selected ? position + timeOffset : position, INT32_MIN,
                                      INT32_MAX);
        // A node is left out only if it is neither edited nor moved; an edited one is added even
        // when its contents come out the same.
        if (!edit && to == position) continue;
        CEventNode* changed = copyEventNode(root->type, e);
        // The edit goes to the copy, so the part's own node keeps its contents.
        if (edit) editEvent(changed, kind, relative, keyDelta, velocity, length, param, value);
        moves->add(e, position, to, changed);
    }
    return moves;
}

int32_t countSelectedEvents(CPart* part, int32_t laneKind, int32_t param) {
    if (!part) return 0;
    auto count = [](CEventNode* head) {
        int32_t n = 0;
        for (CEventNode* e = head; e; e = e->next) n += (e->flags & kEventSelected) ? 1 : 0;
        return n;
    };
    if (laneKind == kKindAll) {
        int32_t n = count(part->firstEvent());
        for (int i = 0; i < kAutomationLists; i++) n += count(part->firstLaneEvent(i));
        return n;
    }
    if (laneKind == kKindParam) return count(part->firstLaneEvent(param));
    // Lane kinds tell MIDI messages apart; the nodes of other parts hold no message to match, so
    // the selection bit alone decides.
    if (part->type != kPartMidi) return count(part->firstEvent());
    int32_t n = 0;
    for (CEventNode* e = part->firstEvent(); e; e = e->next)
        if ((e->flags & kEventSelected) && matchesControllerKind(static_cast<CMidiEvent*>(e)->message, laneKind, param))
            ++n;
    return n;
}

void selectEventList(CEventNode* first) {
    for (CEventNode* e = first; e; e = e->next) e->flags |= kEventSelected;
}

void deselectAllEvents(CPart* part) {
    if (part) part->markEvents(false);
}

CMidiEvent* findEventAt(CPart* part, int32_t tick, int32_t status, int32_t data1) {
    if (!part || part->type != kPartMidi) return nullptr;
    CMidiEvent* found = nullptr;
    int64_t t = 0;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        t += n->delta;
        // The list runs in time order, so nothing later can match. Events sharing the tick follow
        // with a delta of 0, and the walk goes on through them so that the last match wins.
        if (t > tick) break;
        if (t < tick) continue;
        CMidiEvent* e = static_cast<CMidiEvent*>(n);
        if (midiStatus(e->message) == (status & 0xF0) && (data1 == -1 || midiData1(e->message) == data1)) found = e;
    }
    return found;
}

void measureSelectedNotes(CPart* part, CEditState* state) {
    if (!part || !state || part->type != kPartMidi) return;
    int32_t length = 0, velocity = 0;
    bool found = false;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        CMidiEvent* e = static_cast<CMidiEvent*>(n);
        if (!(n->flags & kEventSelected) || !isNoteOn(e->message)) continue;
        // Length and velocity are tracked apart and may come from different notes: 240 long at
        // velocity 90 and 480 long at 60 give 480 and 90. The first note sets the length whatever
        // it is.
        if (!found || e->length > length) length = e->length;
        if (midiData2(e->message) > velocity) velocity = midiData2(e->message);
        found = true;
    }
    // With no selected note-on the remembered settings stay as they were.
    if (!found) return;
    state->noteLength = length;
    state->velocity = velocity;
}

int32_t eventPosition(CPart* part, const CEventNode* node) {
    if (!part || !node) return INT32_MIN;
    // Starts at the offset: with an offset of 100 and deltas of 0 and 240, the second node is at
    // 340.
    int64_t t = part->offset;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        t += n->delta;
        if (n == node) return clampInt64(t, INT32_MIN, INT32_MAX);
    }
    return INT32_MIN;
}
