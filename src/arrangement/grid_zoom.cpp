/*
 * Computes zoom steps and the scroll that goes with them by converting pixels to ticks and back at
 * the new zoom.
 */
#include "grid_zoom.h"

#include <cmath>

#include "tick_scale.h"

double wheelZoomFactor(int32_t delta, int32_t invert) {
    if (invert == 1) return delta >= 0 ? 1.25 : 0.75;
    return delta < 0 ? 1.25 : 0.75;
}

int32_t zoomAnchorX(int32_t scrollX, int32_t gridWidth) { return scrollX != 0 ? gridWidth / 2 : 0; }

CZoomResult zoomAround(int32_t scrollX, int32_t anchorX, float zoom, double newZoom) {
    const float old = clampZoom(zoom, kDefaultZoom);
    // Scroll 100 and anchor 60 at zoom 64 give tick 2400; at zoom 80 that is pixel 200, so the
    // scroll becomes 140.
    const double t = (static_cast<double>(scrollX) + anchorX) * 960.0 / old;
    const float z = clampZoom(static_cast<float>(newZoom), old);
    int64_t s = tickToPixel(t, z) - anchorX;
    if (s < 0) s = 0;
    return CZoomResult{z, clampCoord(s)};
}

int32_t centredScrollX(double positionTicks, float zoom, int32_t gridWidth) {
    return clampCoord(tickToPixel(positionTicks, clampZoom(zoom, kDefaultZoom)) - gridWidth / 2);
}

