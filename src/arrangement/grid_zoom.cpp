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
    const double t = (static_cast<double>(scrollX) + anchorX) * 960.0 / old;
    const float z = clampZoom(static_cast<float>(newZoom), old);
    int64_t s = tickToPixel(t, z) - anchorX;
    if (s < 0) s = 0;
    return CZoomResult{z, clampCoord(s)};
}

int32_t centredScrollX(double positionTicks, float zoom, int32_t gridWidth) {
    int64_t s = tickToPixel(positionTicks, clampZoom(zoom, kDefaultZoom)) - gridWidth / 2;
    if (s < 0) s = 0;
    return clampCoord(s);
}

bool zoomToSpan(int64_t b, int64_t a, int32_t gridWidth, CZoomResult* out) {
    if (!out || b >= a) return false;
    const double quarters = static_cast<double>(a - b) / 960.0;
    const float z = clampZoom(static_cast<float>((gridWidth - 16) / quarters), kMinZoom);
    const double x = std::trunc(static_cast<double>(b) * z / 960.0) - 8.0;
    out->zoom = z;
    out->scrollX = clampCoord(x > 0.0 ? static_cast<int64_t>(x) : 0);
    return true;
}
