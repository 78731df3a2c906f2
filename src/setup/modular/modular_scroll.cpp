/*
 * Measures how far the top-level boxes reach and keeps a scroll position inside that reach.
 */
#include "setup/modular/modular_scroll.h"

#include <algorithm>

#include "engine/comp.h"
#include "engine/list_items.h"
#include "engine/project.h"

CModularExtent modularExtent(CProject* project) {
    CModularExtent e;
    if (!project) return e;
    CProjectReadLock lock(project);
    for (CComp* c : listItems<CComp>(project->children)) {
        e.width = std::max<int64_t>(e.width, int64_t(c->boxX) + 100);
        e.height = std::max<int64_t>(e.height, int64_t(c->boxY) + 100);
    }
    return e;
}

int32_t clampModularScroll(int64_t pos, int64_t extent, int32_t view) {
    // An extent of 1100 in a view of 800 allows 0 to 300; a page smaller than its view allows only
    // 0.
    const int64_t limit = std::min<int64_t>(std::max<int64_t>(0, extent - std::max(1, view)), 1 << 30);
    return static_cast<int32_t>(std::clamp<int64_t>(pos, 0, limit));
}
