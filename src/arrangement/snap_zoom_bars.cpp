/*
 * Flips grid flags in place, ignoring a null grid, and scales a zoom linearly with the drag
 * distance.
 */
#include "snap_zoom_bars.h"

#include "sequencer/model/grid.h"

void toggleSnap(CGrid* g) {
    if (g) g->snapOn = g->snapOn ? 0 : 1;
}

void toggleTriplet(CGrid* g) {
    if (!g) return;
    g->triplet = g->triplet ? 0 : 1;
    if (g->triplet) g->dotted = 0;
}

void toggleDotted(CGrid* g) {
    if (!g) return;
    g->dotted = g->dotted ? 0 : 1;
    if (g->dotted) g->triplet = 0;
}

void toggleRelativeSnap(CGrid* g) {
    if (g) g->relativeSnap = g->relativeSnap ? 0 : 1;
}

// Ten pixels to the right turn 40 into 50.
double zoomAfterDrag(double zoom, int32_t dx) { return zoom * (1.0 + dx * 0.025); }
