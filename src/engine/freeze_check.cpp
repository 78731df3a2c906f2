// Audio thread: the freeze test of instruments and plug-ins.
#include "engine/freeze_check.h"

#include <atomic>

#include "engine/cable.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

namespace {
std::atomic<CFrozenCheck> frozenCheck{nullptr};
}  // namespace

void setFrozenCheck(CFrozenCheck check) { frozenCheck.store(check); }

bool isFrozenInstrument(CComp* comp) {
    // Loaded once, so the null test and the calls below use the same pointer even if another
    // thread registers a new check meanwhile.
    const CFrozenCheck check = frozenCheck.load();
    if (!check || !comp || (comp->project && comp->project->offlineActive.load())) return false;
    CListNode* n = nullptr;
    // The list cursor n starts null and is advanced by next; the walk ends at the first null
    // cable.
    while (CMidiCable* c = static_cast<CMidiCable*>(comp->midiCables.next(n)))
        if (c->sourcePin && c->sourcePin->freezeEntries && check(c->sourcePin->freezeEntries, comp)) return true;
    return false;
}
