/*
 * Reports how two bitmaps differ inside a rectangle, whose right and bottom edges are left out, as
 * a count and the first differing pixel in row order.
 */
#include "region_check.h"

#include <cstdio>

#include "gui_test_support.h"

std::string regionDifference(const CBitmap& got, const CBitmap& want, CRect r) {
    int count = 0;
    char first[120] = {0};
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            // A point outside either bitmap is not read and counts as different, so a region
            // reaching past an edge cannot pass.
            bool outside = x < 0 || y < 0 || x >= got.width || y >= got.height || x >= want.width || y >= want.height;
            Color g = outside ? -1 : pixelAt(got, x, y);
            Color w = outside ? -1 : pixelAt(want, x, y);
            if (!outside && g == w) continue;
            if (count++ == 0)
                snprintf(first, sizeof first, "first at (%d, %d): 0x%06x, wanted 0x%06x", x, y, static_cast<unsigned>(g),
                         static_cast<unsigned>(w));
        }
    }
    if (count == 0) return std::string();
    return std::to_string(count) + " of " + std::to_string((r.right - r.left) * (r.bottom - r.top)) +
           " pixels differ, " + first;
}
