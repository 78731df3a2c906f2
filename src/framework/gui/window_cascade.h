#pragma once
// Where a window without a place of its own opens: off the windows already
// open, one caption's height down and right of the last, never over one.

#include <cstdint>
#include <vector>

#include "framework/base/geometry.h"

// One step of the cascade (a caption and the frames above and below it).
const int32_t cascadeStep = 24;

// The first free place from `at`: a place is taken when another window's
// top-left stands within half a step of it. Each step goes down and right
// by cascadeStep; a window that would cross the work area's right or
// bottom edge goes back to its left or top edge. At most 64 steps.
CPoint cascadePosition(CPoint at, CPoint size, CRect work, const std::vector<CPoint>& taken);
