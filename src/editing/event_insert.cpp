/*
 * Adds one MIDI message to a copy of a part and has the undo step exchange the events.
 */
#include "editing/event_insert.h"

#include "editing/edit_copies.h"
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "engine/midi_message.h"
#include "engine/undo.h"
#include "sequencer/model/part.h"

CMidiEvent* insertEventAt(CUndoAction* step, CPart* part, int32_t tick, uint32_t message) {
    if (!step || !part) return nullptr;
    CPart* source = part->rootPart();
    CPart* copy = copyForStep(source);
    CMidiEvent* e = newMidiEvent(nullptr);
    e->message = message;
    // The list takes content ticks, so the offset comes off: position 500 with offset 20 goes in
    // at 480.
    copy->insertEvent(addClamped(tick, -static_cast<int64_t>(source->offset)), e);
    CUndoChange* c = recordEventSwap(step, source, copy);
    if (c && isNoteOn(message)) c->changeKind = kChangeNoteAdded;
    return e;
}
