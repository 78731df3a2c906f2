#pragma once
// The arithmetic of mouse input: double clicks, wheel steps, the drag start.

#include <cstdint>

#include "framework/base/geometry.h"

enum {
    mouseLeft = 1,
    mouseRight = 2,
    mouseMiddle = 4,
    mouseDouble = 8,
};

const int32_t doubleClickTime = 400;  // ms
const int32_t doubleClickDistance = 8;  // pixels, exclusive
const int32_t dragThreshold = 8;  // pixels a press must move by more than

// The double-click rule over consecutive presses. The button is not
// compared: a right press soon after a left one also counts.
struct CClickTracker {
    int32_t lastClickTime = -1;  // press that did not complete a double click
    CPoint pressPosition = {0, 0};  // screen position of the last press

    // Registers a press at the screen point at time now (ms); true when it
    // completes a double click, after which a third press starts anew.
    bool press(int32_t now, CPoint screen);
};

// Wheel delta in the toolkit's units: 32 per whole notch of 120.
int32_t wheelDelta(int32_t raw);

// A move from press to now that should start a drag.
bool dragDistanceReached(CPoint press, CPoint now);
