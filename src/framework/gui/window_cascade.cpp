/*
 * Steps a window's opening position diagonally until no taken corner is near.
 */
#include "framework/gui/window_cascade.h"

#include <cstdlib>

namespace {

const int kMaxSteps = 64;

bool placeTaken(CPoint p, const std::vector<CPoint>& taken) {
    for (const CPoint& t : taken)
        if (std::abs(t.x - p.x) < cascadeStep / 2 && std::abs(t.y - p.y) < cascadeStep / 2) return true;
    return false;
}

}  // namespace

CPoint cascadePosition(CPoint at, CPoint size, CRect work, const std::vector<CPoint>& taken) {
    CPoint p = at;
    // After 64 steps the last place is returned even if taken, so a crowded screen cannot loop
    // forever.
    for (int i = 0; i < kMaxSteps && placeTaken(p, taken); ++i) {
        p.x += cascadeStep;
        p.y += cascadeStep;
        if (p.x + size.x > work.right) p.x = work.left;
        if (p.y + size.y > work.bottom) p.y = work.top;
    }
    return p;
}
