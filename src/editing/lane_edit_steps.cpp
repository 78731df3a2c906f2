/*
 * Maintains the edit state's running undo step and converts between event nodes and their list
 * positions.
 */
#include "editing/lane_edit_steps.h"

#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/events.h"
#include "sequencer/model/sequencer.h"

void keepPendingStep(CEditState* s, CUndoAction* step, bool committed) {
    // A committed step is only let go of, not deleted.
    if (s->pendingUndo && s->pendingUndo != step && !s->pendingCommitted) delete s->pendingUndo;
    s->pendingUndo = step;
    s->pendingCommitted = committed ? 1 : 0;
}


int32_t nodeIndex(const CEventNode* head, const CEventNode* node) {
    int32_t i = 0;
    for (const CEventNode* e = head; e; e = e->next, ++i)
        if (e == node) return i;
    return -1;
}

CEventNode* nodeAt(CEventNode* head, int32_t index) {
    CEventNode* e = head;
    for (int32_t i = 0; e && i < index; ++i) e = e->next;
    // A negative index, such as nodeIndex's -1, gives null, as does one past the end.
    return index >= 0 ? e : nullptr;
}
