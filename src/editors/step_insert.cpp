#include "editors/step_insert.h"

#include "editing/edit_copies.h"
#include "editing/event_edit.h"
#include "editors/editor_commands.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

bool insertAtStepCursor(CSequencer* seq, CPart* part, CTrack* track, CEditState* s) {
    if (!seq || !seq->project || !part || !track || !s || !s->grid) return false;
    CPart* source = part->rootPart();
    // Before the step, so that undoing the insert leaves the events
    // deselected. Under the model lock: painters wait, blocks read no
    // selection (and never wait for this lock).
    {
        CProjectReadLock lock(seq->project);
        deselectAllEvents(part);
    }
    CUndoAction* step = seq->project->beginUndoStep(CStr("Insert"), seq, 0x80);
    // The step position counts in sums of deltas, as insertEvent does.
    const int32_t position = seq->stepCursor.position();
    const int32_t note = stepNoteAfterOctave(seq->stepCursor.note(), 0);
    CEventNode* added = nullptr;
    if (part->type == kPartMidi) {
        const int32_t velocity =
            seq->options[kOptNoteSettings] && s->velocity > 0 && s->velocity < 128 ? s->velocity : 100;
        CMidiEvent* e = newMidiEvent(nullptr);
        e->message = track->applyMidiChannel(0x90u | (static_cast<uint32_t>(note) << 8) |
                                             (static_cast<uint32_t>(velocity) << 16));
        e->length = s->grid->stepTicks();
        added = e;
    } else if (part->type == kPartDrum) {
        const int32_t pads = drumPadCount(track);
        CDrumEvent* d = newDrumEvent(nullptr);
        // Painting puts a cursor past the last pad on it: the step goes there too.
        d->row = pads > 0 && note >= pads ? pads - 1 : note;
        d->length = s->grid->snapStep();
        added = d;
    }
    if (added) {
        CPart* copy = copyForStep(source);
        added->flags |= kEventSelected;
        copy->insertEvent(position, added);
        CUndoChange* c = recordEventSwap(step, source, copy);
        if (c && part->type == kPartMidi) c->changeKind = kChangeNoteAdded;
        // The blocks read the flag word (a selected track takes live input).
        CProjectLock lock(seq->project);
        track->flags |= kTrackStepEntered;
    }
    seq->project->commitUndoStep(step, false);
    return true;
}
