#pragma once
// Zooming the song grid: the wheel's zoom factor and the scroll that keeps
// the tick under an anchor x where it was. Computed wide: at the zoom
// limits a song's ticks reach far past what an int holds in pixels.

#include <cstdint>

// Ctrl+wheel: delta as the framework passes it (positive away from the
// user); invert is the "invert-mouse-wheel-zoom" option. Without it a turn
// away zooms out (x 0.75), towards the user in (x 1.25).
double wheelZoomFactor(int32_t delta, int32_t invert);
// The toolbar's zoom buttons.
constexpr double kZoomInFactor = 1.25;
constexpr double kZoomOutFactor = 0.8;
// The anchor of a button or key zoom: the middle of the grid, or its left
// edge while the view shows the song's start (so it stays there).
int32_t zoomAnchorX(int32_t scrollX, int32_t gridWidth);
// The new zoom (held to its limits) and the scroll that keeps the tick
// under anchorX (pixels from the grid's left) under it; never below 0.
struct CZoomResult {
    float zoom;
    int32_t scrollX;
};
CZoomResult zoomAround(int32_t scrollX, int32_t anchorX, float zoom, double newZoom);
// With autoscroll on a zoom first centres the song position (ticks): the
// scroll that puts it in the grid's middle, below 0 near the song's start.
int32_t centredScrollX(double positionTicks, float zoom, int32_t gridWidth);
