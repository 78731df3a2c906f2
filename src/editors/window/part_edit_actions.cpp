// GUI thread: the part editor's lane edits as undo steps on copies.
#include "editors/window/part_edit_actions.h"

#include "editors/edit_copies.h"
#include "editors/event_edit.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

// A zero amount returns before a step is opened, so no empty undo entry appears. The edit touches
// just the copy, which is recorded against the root part's events and must be recorded before the
// commit.
void CPartEditActions::resizeStarts(CPart* part, int32_t amount) {
    if (!sequencer || !sequencer->project || !part || !amount) return;
    CUndoAction* step = sequencer->project->beginUndoStep(CStr("Resize"), sequencer, 0x80);
    CPart* copy = copyForStep(part);
    editEvents(copy, kKindNotes, true, amount, 0, 0, -amount, 0, 0, 1);
    recordEventSwap(step, part->rootPart(), copy);
    sequencer->project->commitUndoStep(step, false);
}
