/*
 * Turns a part's delta-linked events into loose nodes with absolute ticks by summing the deltas,
 * and supplies the clone and the tick clamp needed to link them in again.
 */
#include "part_copy.h"

#include "edit_math.h"
#include "sequencer/model/part.h"

std::vector<CTimedEvent> detachEvents(CPart* part) {
    std::vector<CTimedEvent> r;
    int64_t t = 0;
    CEventNode* n = part->mainList().head();
    part->mainList().setHead(nullptr);
    while (n) {
        t += n->delta;
        CEventNode* next = n->next;
        n->next = nullptr;
        n->delta = 0;
        r.push_back(CTimedEvent{n, t});
        n = next;
    }
    return r;
}

CPart* editableCopy(CPart* part) {
    return part ? part->rootPart()->clone(false) : nullptr;
}

int32_t eventTick(int64_t tick) { return clampInt64(tick, 0, INT32_MAX); }
