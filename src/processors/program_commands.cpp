/*
 * Adds, deletes and appends programs in a component's list, and writes preset files. The step
 * functions share one order: record the current index while it still has its old value, record the
 * list changes, commit, and only then choose the new index through setProgramIndex. appendPrograms
 * changes list and index directly, under one engine lock.
 */
#include "program_commands.h"

#include "engine/comp.h"
#include "engine/engine_guard.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/list.h"
#include "framework/base/safe_save.h"

void setProgramIndex(CComp* comp, int index) {
    if (!comp) return;
    // Without a project there is no engine to lock, so the index is written directly.
    if (!comp->project) {
        comp->currentProgramIndex = index;
        return;
    }
    CEngineLock lock(comp->project->engine);
    comp->currentProgramIndex = index;
}

bool addProgramStep(CComp* comp, CBase* program, int32_t flags) {
    if (!comp || !comp->project || !program) {
        // The program is taken even on failure, so the caller must not use it after a false
        // result.
        delete program;
        return false;
    }
    CUndoAction* step = comp->project->beginUndoStep("Add", comp, flags);
    step->recordValue(&comp->currentProgramIndex);
    step->recordInsert(program, &comp->programs, -1);
    comp->project->commitUndoStep(step, true);
    // Set once the program is in the list, so no block sees an index past it.
    setProgramIndex(comp, comp->programs.count - 1);
    return true;
}

// Takes replacement in every case: it is inserted, or deleted when not needed or on failure. With
// three programs and index 2 current, two remain and the index drops to 1; with index 1 current it
// stays 1 and now means the program that followed.
bool deleteProgramStep(CComp* comp, CBase* replacement, int32_t flags) {
    CBase* current = comp ? static_cast<CBase*>(comp->programs.getAt(comp->currentProgramIndex)) : nullptr;
    if (!comp || !comp->project || !current) {
        delete replacement;
        return false;
    }
    // Read before the commit, which changes the count.
    const bool only = comp->programs.count <= 1;
    CUndoAction* step = comp->project->beginUndoStep("Delete", comp, flags);
    step->recordValue(&comp->currentProgramIndex);
    step->recordRemove(current, &comp->programs);
    if (only)
        step->recordInsert(replacement, &comp->programs, -1);
    else
        delete replacement;
    comp->project->commitUndoStep(step, true);
    if (only)
        setProgramIndex(comp, 0);
    else if (comp->currentProgramIndex >= comp->programs.count)
        setProgramIndex(comp, comp->programs.count - 1);
    return true;
}

int appendProgramsStep(CComp* comp, CList* from, const char* label, int32_t flags, bool selectFirst,
                       int maxPrograms) {
    if (!comp || !comp->project || !from || from->count == 0 || maxPrograms <= 0) return 0;
    const int before = comp->programs.count;
    CUndoAction* step = comp->project->beginUndoStep(label, comp, flags);
    step->recordValue(&comp->currentProgramIndex);
    int moved = 0;
    while (from->count > 0 && moved < maxPrograms) {
        CBase* p = static_cast<CBase*>(from->getAt(0));
        // Taken out of the source list before it is recorded, so that two lists never hold the
        // same program.
        from->removeAt(0);
        step->recordInsert(p, &comp->programs, -1);
        ++moved;
    }
    comp->project->commitUndoStep(step, true);
    // Appending 3 programs to a list of 4 selects index 4 for the first or 6 for the last.
    setProgramIndex(comp, selectFirst ? before : comp->programs.count - 1);
    return moved;
}

int appendPrograms(CComp* comp, CList* from, int32_t flags, bool selectFirst, int maxPrograms) {
    if (!comp) return 0;
    int moved = 0;
    // One body for both cases below, since the lock can only be taken when there is a project. If
    // nothing moves, the index becomes the last existing one, or -1 for an empty list.
    auto append = [&] {
        const int before = comp->programs.count;
        while (from && from->count > 0 && moved < maxPrograms) {
            CBase* p = static_cast<CBase*>(from->getAt(0));
            from->removeAt(0);
            comp->programs.add(p);
            ++moved;
        }
        comp->currentProgramIndex = selectFirst && moved > 0 ? before : comp->programs.count - 1;
    };
    if (comp->project) {
        CEngineLock lock(comp->project->engine);
        append();
        if (moved > 0) comp->project->modified = true;
    } else {
        append();
    }
    comp->raiseChange(flags);
    return moved;
}

namespace {

struct CPresetWrite {
    void (*write)(void*, CStream*);
    void* context;
};

// Adapts the caller's function, which returns nothing, to the callback of the safe save, which
// wants a bool. The context is a local of savePresetFile and lives as long as that call.
bool writePreset(void* context, CStream* stream) {
    CPresetWrite* w = static_cast<CPresetWrite*>(context);
    w->write(w->context, stream);
    return true;
}

}  // namespace

int savePresetFile(const CStr& path, void (*write)(void* context, CStream* stream), void* context) {
    if (path.isEmpty() || !write) return 1;
    CPresetWrite w{write, context};
    CSaveRequest request;
    request.target = path;
    request.write = writePreset;
    request.context = &w;
    const CSaveResult r = safeSaveFile(request, nullptr);
    if (r == saveDone) return 0;
    return r == saveNotOverwritten ? 2 : 1;
}
