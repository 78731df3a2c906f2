#pragma once
// What the song window's snap bar and zoom bar buttons change, without a
// window: the grid's snap, triplet, dotted and relative flags (triplet and
// dotted exclude each other; both may be off), and the "Zoom" button's
// drag (2.5 % per pixel, right zooms in).

#include <cstdint>

class CGrid;

void toggleSnap(CGrid* grid);
void toggleTriplet(CGrid* grid);
void toggleDotted(CGrid* grid);
void toggleRelativeSnap(CGrid* grid);
// The zoom after a drag of dx pixels on the "Zoom" button.
double zoomAfterDrag(double zoom, int32_t dx);
