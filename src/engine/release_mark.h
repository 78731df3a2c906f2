#pragma once
// The project's release count at the moment a view took pointers from the
// song (CProject::releases): they are safe to follow while the count is
// unchanged. Undo steps are dropped only on the GUI thread, so a view on
// that thread reads it without the engine guard.

#include <cstdint>

#include "engine/project.h"

class CReleaseMark {
public:
    void take(const CProject* p) {
        project = p;
        at = p ? p->releases.load(std::memory_order_relaxed) : 0;
    }
    // True while nothing the song held out of it was freed since take.
    bool current() const { return !project || project->releases.load(std::memory_order_relaxed) == at; }

private:
    const CProject* project = nullptr;
    uint32_t at = 0;
};
