/*
 * Sets a new binding's defaults, scales controller values into a binding's range and deletes a
 * map's bindings with the map.
 */
#include "engine/controller_map.h"

#include "engine/comp.h"

CControllerMapping::CControllerMapping()
    : owner(nullptr), secondOwner(nullptr), target(nullptr), enabled(1), controller(0), paramIndex(0),
      rangeMin(0), rangeMax(127), lastValue(-1), learn(0), touched(0) {}

float CControllerMapping::valueOf(int v) const {
    // Interpolates within the range, then scales to 0..1. A range of 127 to 0 inverts: 0 gives
    // 1.0, 127 gives 0.
    return (static_cast<float>(rangeMin) + static_cast<float>(rangeMax - rangeMin) * static_cast<float>(v) / 127.0f) /
           127.0f;
}

const char* const kNewControllerMapName = "program";

CControllerMap::CControllerMap() : flag(1) { name = kNewControllerMapName; }

CControllerMap::~CControllerMap() {
    CListNode* n = nullptr;
    while (CControllerMapping* m = static_cast<CControllerMapping*>(mappings.next(n))) delete m;
    mappings.clear();
}
