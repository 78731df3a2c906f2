/*
 * Inserts one selected note at the sequencer's step cursor, as a single undo step. A MIDI part
 * gets a note-on message through insertEventAt, while a drum part is copied, given the event and
 * swapped. Any other part type still commits the step and returns true. The cursor itself is not
 * moved here.
 */
#include "editors/window/step_insert.h"

#include "editors/window/editor_commands.h"

#include "editors/edit_copies.h"
#include "editors/event_edit.h"
#include "editors/event_insert.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/edit_math.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

bool insertAtStepCursor(CSequencer* seq, CPart* part, CTrack* track, CEditState* s) {
    if (!seq || !seq->project || !part || !track || !s || !s->grid) return false;
    CPart* source = part->rootPart();
    deselectAllEvents(part);
    CUndoAction* step = seq->project->beginUndoStep(CStr("Insert"), seq, 0x80);
    const int32_t position = seq->stepCursor.position();
    const int32_t note = stepNoteAfterOctave(seq->stepCursor.note(), 0);
    if (part->type == kPartMidi) {
        // The remembered velocity counts only within 1 to 127; otherwise 100 is used.
        const int32_t velocity = seq->options[kOptNoteSettings] && s->velocity > 0 && s->velocity < 128 ? s->velocity : 100;
        // Status, note and velocity fill the bytes from the lowest up: note 60 at velocity 100
        // gives 0x643C90 before the channel is applied.
        const uint32_t message = track->applyMidiChannel(0x90u | (static_cast<uint32_t>(note) << 8) |
                                                         (static_cast<uint32_t>(velocity) << 16));
        // The cursor counts in sums of deltas; insertEventAt takes the offset in.
        if (CMidiEvent* e = insertEventAt(step, part, addClamped(position, source->offset), message)) {
            e->length = s->grid->stepTicks();
            e->flags |= kEventSelected;
        }
        track->flags |= 0x40;
    } else if (part->type == kPartDrum) {
        const int32_t pads = drumPadCount(track);
        CPart* copy = copyForStep(source);
        CDrumEvent* d = newDrumEvent(nullptr);
        // A note beyond the pads goes to the last one: with 16 pads, note 60 lands on row 15.
        d->row = pads > 0 && note >= pads ? pads - 1 : note;
        d->length = s->grid->snapStep();
        d->flags |= kEventSelected;
        copy->insertEvent(position, d);
        recordEventSwap(step, source, copy);
        track->flags |= 0x40;
    }
    seq->project->commitUndoStep(step, false);
    return true;
}
