#pragma once
// How far the Modular page scrolls: the page reaches 100 pixels beyond the
// left and the top edge of the rightmost and the lowest box of the
// project's top level. A position
// restored from a file is kept inside that reach, so a damaged or stale
// value never leaves the page scrolled away from every box.

#include <cstdint>

class CProject;

struct CModularExtent {
    int64_t width = 0, height = 0;
};

// The page's size in page coordinates, read under the project's model lock.
CModularExtent modularExtent(CProject* project);
// pos kept within 0 .. max(0, extent - view).
int32_t clampModularScroll(int64_t pos, int64_t extent, int32_t view);
