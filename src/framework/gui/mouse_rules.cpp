/*
 * Turns press times, positions and raw wheel values into double clicks, wheel steps and drag
 * starts.
 */
#include "framework/gui/mouse_rules.h"

#include <cstdlib>

bool CClickTracker::press(int32_t now, CPoint p) {
    bool isDouble = lastClickTime != -1 && std::abs(p.x - pressPosition.x) < doubleClickDistance &&
                    std::abs(p.y - pressPosition.y) < doubleClickDistance &&
                    // Unsigned so a wrapped millisecond clock still measures right.
                    static_cast<uint32_t>(now) - static_cast<uint32_t>(lastClickTime) <=
                        static_cast<uint32_t>(doubleClickTime);
    // Presses at 0, 100 and 200 ms in one place give single, double, single.
    lastClickTime = isDouble ? -1 : now;
    pressPosition = p;
    return isDouble;
}

// Dividing first drops part notches: -240 gives -64, but 60 gives 0.
int32_t wheelDelta(int32_t raw) { return raw / 120 * 32; }

bool dragDistanceReached(CPoint a, CPoint b) {
    return std::abs(b.x - a.x) > dragThreshold || std::abs(b.y - a.y) > dragThreshold;
}
