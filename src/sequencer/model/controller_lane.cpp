/*
 * Gives a new controller lane its starting values and counts the lanes of a list that are both
 * shown and selected.
 */
#include "controller_lane.h"

#include <cstring>

#include "framework/base/list.h"

CControllerLane::CControllerLane()
    : shown(1), laneKind(0), reserved(0), height(40), target(nullptr), number(0), automationList(0),
      lastSent(-1.0f), outputKind(kLaneOutputParam), display(), muted(0), manualValue(0.0f), manualPending(0) {
    type = 2;
    std::memset(savedTarget, 0, sizeof savedTarget);
}

int32_t countShownControllerLanes(CList* lanes) {
    int32_t n = 0;
    if (!lanes) return 0;
    CListNode* node = nullptr;
    for (void* item = lanes->next(node); item; item = lanes->next(node)) {
        CControllerLane* l = static_cast<CControllerLane*>(item);
        // A lane that is hidden while still selected is not counted.
        if (l->shown && (l->flags & 1)) n++;
    }
    return n;
}
