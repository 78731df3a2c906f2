/*
 * Turns pointer heights into zones and signed steps without keeping state: the caller holds the
 * pressed zone and the drag anchor.
 */
#include "editing/zoom_control_rules.h"

int32_t zoomControlZone(int32_t y) {
    if (y < 0 || y > 55) return kZoomNone;
    if (y <= 15) return kZoomUp;
    return y <= 35 ? kZoomHandle : kZoomDown;
}

int32_t zoomDragStep(int32_t* anchorY, int32_t y) {
    if (!anchorY) return 0;
    // Widened so the subtraction cannot overflow. From anchor 100, y 112 gives 0; y 113 gives 1
    // and moves the anchor to 112.
    const int64_t d = static_cast<int64_t>(y) - *anchorY;
    if (d > 12) {
        *anchorY += 12;
        return 1;
    }
    if (d < -12) {
        *anchorY -= 12;
        return -1;
    }
    return 0;
}

int32_t zoomReleaseStep(int32_t pressedZone, int32_t y) {
    const int32_t zone = zoomControlZone(y);
    if (zone != pressedZone) return 0;
    return zone == kZoomUp ? -1 : zone == kZoomDown ? 1 : 0;
}
