/*
 * Holds one time axis's drag state and manages the lifetime of its grid and observer.
 */
#include "time_scale.h"

CTimeScale::CTimeScale()
    : dragKind(0), dragFlags(0), zoom(64.0f), scroll{0, 0}, pressPoint{0, 0}, currentPoint{0, 0},
      grid(new CGrid), ownsGrid(true), observer(nullptr) {}

CTimeScale::~CTimeScale() {
    delete observer;
    if (ownsGrid) delete grid;
}

void CTimeScale::beginDrag(int32_t kind, int32_t x, int32_t y, int32_t flags) {
    dragKind = kind;
    dragFlags = flags;
    pressPoint = makePoint(x, y);
    currentPoint = pressPoint;
    // Fired last, so the observer sees the new drag complete.
    if (observer) observer->fire(this);
}

void CTimeScale::setObserver(CTimeScaleObserver* o) {
    // Setting the same observer again must not delete it.
    if (o == observer) return;
    delete observer;
    observer = o;
}
