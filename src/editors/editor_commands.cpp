/*
 * Carries out the part editor's commands on the model, with no window involved. The commands that
 * change events first refuse a null argument or a part the song does not hold, then work on the
 * event list. Quantize and split open an undo step, hand it to the event function and commit it
 * afterwards. The remaining functions move the step cursor, work out a value or build the menu's
 * entries.
 */
#include "editors/editor_commands.h"

#include <cmath>

#include "editing/event_insert.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

void invertEventSelection(CSequencer* seq, CPart* part) {
    if (!seq || !part || !seq->holdsPart(part)) return;
    CPart* source = part->rootPart();
    // The bit is flipped directly on the nodes, without an undo step.
    for (CEventNode* e = source->firstEvent(); e; e = e->next) e->flags ^= kEventSelected;
}

void quantizeEditedPart(CSequencer* seq, CPart* part, CEditState* editState) {
    // Everything is checked before the step is opened, so a refused command leaves no empty step
    // behind.
    if (!seq || !seq->project || !part || !editState || !editState->grid || !seq->holdsPart(part)) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Quantize"), seq, 0x80);
    quantizeEvents(step, part->rootPart(), editState->grid->stepTicks(), true);
    seq->project->commitUndoStep(step, false);
}

void splitEditedPartAtPosition(CSequencer* seq, CPart* part) {
    if (!seq || !seq->project || !part || !seq->holdsPart(part)) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Split"), seq, 0x1080);
    // From song time to the part's content time: at position 5000, with start 3840 and offset 240,
    // the split falls at 920.
    const double tick = seq->positionTicks() - part->start - part->offset;
    const double t = std::trunc(tick);
    // Converting a double beyond the int32 range is undefined in C++, so the tick is held to two
    // thousand million either way first.
    splitEventsAt(seq, part, t > 2e9 ? 2000000000 : (t < -2e9 ? -2000000000 : static_cast<int32_t>(t)), step);
    seq->project->commitUndoStep(step, false);
}

bool toggleStepRecording(CSequencer* seq, CPart* part) {
    if (!seq) return false;
    // Turning off comes before the part is looked at, so it works with a null part or one of
    // another type.
    if (seq->stepCursor.part()) {
        seq->stepCursor.clear();
        return true;
    }
    if (!part || (part->type != kPartMidi && part->type != kPartDrum) || !seq->holdsPart(part)) return false;
    seq->stepCounter = 0;
    seq->stepCursor.set(part, part->type == kPartMidi ? 60 : 0, seq->stepCursor.position());
    return true;
}

int32_t stepNoteAfterOctave(int32_t note, int32_t delta) {
    // Note 120 an octave up would be 132 and gives 127.
    const int32_t n = note + delta;
    return n < 0 ? 0 : (n > 127 ? 127 : n);
}

int32_t chordKeyForRow(int32_t row) { return stepNoteAfterOctave(127 - row, 0); }

int32_t toggledEventListWidth(int32_t width, int32_t* remembered) {
    if (width > 0) {
        *remembered = width;
        return 0;
    }
    // A list 200 wide hides as 0 with 200 remembered, and the next toggle returns 200.
    return *remembered > 0 ? *remembered : 128;
}

std::vector<CLaneMenuEntry> laneMenuEntries(CSequencer* seq, CPart* part, const CStr& undoName,
                                            const CStr& redoName) {
    std::vector<CLaneMenuEntry> m;
    auto add = [&m](int32_t id, const char* text) { m.push_back(CLaneMenuEntry{id, CStr(text)}); };
    m.push_back(CLaneMenuEntry{kMenuUndo, CStr("Undo ") + undoName});
    m.push_back(CLaneMenuEntry{kMenuRedo, CStr("Redo ") + redoName});
    add(kMenuSeparator, "");
    add(kMenuQuantize, "Quantize");
    const int32_t type = part ? part->type : 0;
    // The type test must come first: it is what permits the cast to CAudioPart.
    const bool singleClip = type == kPartAudio && !static_cast<CAudioPart*>(part->rootPart())->multiclip;
    if (type == kPartMidi) {
        add(kMenuSeparator, "");
        add(kMenuProcessMidi, "Process");
        add(kMenuAddChord, "Add chord");
    }
    if (singleClip) {
        add(kMenuSeparator, "");
        add(kMenuProcessAudio, "Process");
    }
    if (type == kPartMidi || type == kPartAudio) {
        add(kMenuSeparator, "");
        add(kMenuSplit, "Split");
    }
    if (type == kPartMidi || type == kPartDrum) {
        add(kMenuSeparator, "");
        // The tick shows just for the part being recorded into, not while another part holds the
        // cursor.
        m.push_back(CLaneMenuEntry{kMenuStepRecord, CStr("Step record"), seq && part && seq->stepCursor.part() == part});
    }
    add(kMenuSeparator, "");
    add(kMenuDelete, "Delete");
    return m;
}
