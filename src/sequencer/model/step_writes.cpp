#include "step_writes.h"

#include <cstring>

#include "engine/project.h"
#include "engine/undo.h"

void CStepWrites::setFloat(float* address, float value) {
    int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    set(reinterpret_cast<int32_t*>(address), bits);
}

void CStepWrites::commit(CProject* project, CUndoAction* step) {
    if (!project || !step) return;
    // The guard is recursive on this thread: the commit's own application
    // runs inside it.
    CProjectLock lock(project);
    for (const Write& w : writes) step->setIntValue(w.address, w.value);
    writes.clear();
    project->commitUndoStep(step, false);
}
