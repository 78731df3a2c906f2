/*
 * Looks for three kinds of selection in a fixed order and deletes only the first kind present. An
 * audio range is handed to the sequencer's audio function. Selected events are deleted in a clone
 * whose events are then swapped with the source's, and selected parts are recorded as removals
 * from their lanes, both inside an undo step opened and committed here.
 */
#include "selection_delete.h"

#include <utility>
#include <vector>

#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "part_copy.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

constexpr int32_t kDeleteFlags = changeSeqParts | changeSeqSelection | 0x400000;

bool anySelected(CEventNode* e) {
    for (; e; e = e->next)
        if (e->flags & kEventSelected) return true;
    return false;
}

// One selected automation event is enough, even if the main list has none.
bool hasSelectedEvents(CPart* part) {
    if (anySelected(part->firstEvent())) return true;
    for (int32_t l = 0; l < kAutomationLists; ++l)
        if (anySelected(part->firstLaneEvent(l))) return true;
    return false;
}

}  // namespace

void deleteSelectedEvents(CSequencer* seq, CUndoAction* step, CPart* part) {
    if (!seq || !step || !part) return;
    CPart* copy = editableCopy(part);
    copy->deleteSelectedEvents();
    recordEventSwap(step, part->rootPart(), copy)->changeKind = 6;
}

bool deleteSelection(CSequencer* seq, CPart* part) {
    if (!seq || !seq->project) return false;
    int32_t from = 0, to = 0;
    // Only the yes or no matters here; the bounds written to from and to are not used further.
    if (part && seq->editRangeInPart(part, &from, &to)) {
        seq->applyAudioFunction(1);
        return true;
    }
    if (part && hasSelectedEvents(part)) {
        CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, kDeleteFlags);
        deleteSelectedEvents(seq, step, part);
        seq->project->commitUndoStep(step, false);
        return true;
    }
    // Collected first, so that no lane's list is being walked while the removals are recorded.
    std::vector<std::pair<CLane*, CPart*>> parts;
    for (CLane* l : shownLanes(seq))
        for (CPart* p : listItems<CPart>(l->parts))
            if (p->flags & kPartSelected) parts.push_back({l, p});
    CUndoAction* step = seq->project->beginUndoStep(CStr("Delete"), seq, kDeleteFlags);
    for (const auto& lp : parts) step->recordRemove(lp.second, &lp.first->parts)->changeKind = 6;
    // Empty, it only raises its change bits; the caller then deletes the
    // selected lanes and tracks in a step of their own.
    seq->project->commitUndoStep(step, false);
    return !parts.empty();
}
