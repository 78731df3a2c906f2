#pragma once
// The three zones of the 56-pixel step control (CZoomControl): an upper
// button (0..15), a drag handle (16..35) and a lower button (36..55).

#include <cstdint>

enum CZoomZone : int32_t { kZoomNone = -1, kZoomUp = 0, kZoomHandle = 1, kZoomDown = 2 };

// The zone of a y inside the control; kZoomNone outside.
int32_t zoomControlZone(int32_t y);
// A drag on the handle: one step (-1 above, +1 below) once the pointer is
// more than 12 pixels from the anchor, which moves 12 pixels towards it;
// 0 otherwise. At most one step per call.
int32_t zoomDragStep(int32_t* anchorY, int32_t y);
// A left release: -1 on the upper button, +1 on the lower one, when the
// release is in the zone of the press; 0 otherwise.
int32_t zoomReleaseStep(int32_t pressedZone, int32_t y);
