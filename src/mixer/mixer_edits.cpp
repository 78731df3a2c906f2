/*
 * Turns a drop of one header on another, and a Delete in a slot list, into one recorded undo step
 * each. The drop rule is worked out in one function, which hands back a list and an index. The
 * move begins its step only when that index is not negative, so a refused drop records nothing.
 */
#include "mixer/mixer_edits.h"

#include "engine/project.h"
#include "engine/undo.h"

int headerDropIndex(CProject* project, CComp* dragged, CComp* target, bool after, CList** list) {
    if (list) *list = nullptr;
    if (!project || !dragged || !target || dragged == target) return -1;
    // The component lists: a drag over the headers reads them between steps.
    CProjectReadLock lock(project);
    const int from = project->listOf(dragged), to = project->listOf(target);
    if (from < 0 || from != to) return -1;
    if ((dragged->type == compAudioIn) != (target->type == compAudioIn)) return -1;
    CList* l = project->listByKind(from);
    if (!l) return -1;
    if (list) *list = l;
    // The index counts the dragged component as still in the list: with A, B, C, dropping A after
    // C gives 3.
    return l->indexOf(target) + (after ? 1 : 0);
}

bool moveByHeader(CProject* project, CComp* dragged, CComp* target, bool after) {
    CList* list = nullptr;
    const int index = headerDropIndex(project, dragged, target, after, &list);
    if (index < 0) return false;
    CUndoAction* step = project->beginUndoStep(CStr("Move"), project, changeStructure);
    step->recordMove(dragged, list, list, index);
    project->commitUndoStep(step, true);
    return true;
}

bool deleteSlotItem(CProject* project, CComp* item, CList* list) {
    if (!project || !item || !list || list->indexOf(item) < 0) return false;
    CUndoAction* step =
        project->beginUndoStep(CStr("Delete ") + item->getName(), project, changeStructure | changeStructure2);
    step->recordRemove(item, list);
    // Recorded in the same step as the removal, so one undo covers the component and its cables.
    project->recordCableRemovals(item, step);
    project->commitUndoStep(step, true);
    project->raiseChange(changeStructure);
    return true;
}
