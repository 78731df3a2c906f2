/*
 * Edits the page's program list and current index in two ways. Adding, duplicating and deleting go
 * through an undo step that records the list change and the index together. Toggling a view bit
 * and renaming change the current program at once and only raise a change. Commands that need a
 * current program do nothing when there is none.
 */
#include "mixer/mixer_programs.h"

#include "engine/project.h"
#include "engine/undo.h"
#include "mixer/mixer_page.h"

namespace {

CUndoAction* beginProgramStep(CMixerPage* page, const char* name) {
    CUndoAction* step = page->project->beginUndoStep(CStr(name), page, changeProgram);
    step->guiThread = true;
    return step;
}

void appendAndSelect(CMixerPage* page, const char* name, CMixerProgram* p) {
    CUndoAction* step = beginProgramStep(page, name);
    // The old index is recorded before it is overwritten below, so that undo can bring it back.
    // With 3 programs the new one goes in at 3 and the index becomes 3.
    step->recordIntValue(&page->currentProgramIndex);
    const int count = page->programs.count;
    step->recordInsert(p, &page->programs, count);
    page->currentProgramIndex = count;
    page->project->commitUndoStep(step, true);
}

}  // namespace

void addMixerProgram(CMixerPage* page) {
    if (!page || !page->project) return;
    appendAndSelect(page, "Show/hide", new CMixerProgram);
}

void duplicateMixerProgram(CMixerPage* page) {
    if (!page || !page->project) return;
    CMixerProgram* current = page->programAt(-1);
    if (!current) return;
    appendAndSelect(page, "Duplicate", current->duplicate());
}

void deleteMixerProgram(CMixerPage* page) {
    if (!page || !page->project) return;
    CMixerProgram* current = page->programAt(-1);
    if (!current) return;
    CUndoAction* step = beginProgramStep(page, "Delete Program");
    step->recordRemove(current, &page->programs);
    // The count is still the one from before the removal, so 1 means the current program is the
    // only one.
    if (page->programs.count == 1) step->recordInsert(new CMixerProgram, &page->programs, 0);  // the list is empty by then
    step->recordIntValue(&page->currentProgramIndex);
    page->project->commitUndoStep(step, true);
}

void stepMixerProgram(CMixerPage* page, int delta) {
    if (page) page->setProgram(page->currentProgramIndex + delta);
}

void toggleMixerViewBit(CMixerPage* page, int bit) {
    CMixerProgram* p = page ? page->programAt(-1) : nullptr;
    if (!p) return;
    p->viewBits ^= bit;
    page->raiseChange(changeStructure);
}

void renameMixerProgram(CMixerPage* page, const CStr& name) {
    CMixerProgram* p = page ? page->programAt(-1) : nullptr;
    if (!p) return;
    p->setName(name);
    page->raiseChange(changeProgram);
}

void clampMixerProgram(CMixerPage* page) {
    // After the last of 3 programs is deleted, an index of 2 meets a count of 2 and becomes 1.
    if (page && page->currentProgramIndex >= page->programs.count) page->currentProgramIndex = page->programs.count - 1;
}
