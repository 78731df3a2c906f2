/*
 * Moves a lane's part selection one step by setting and clearing kPartSelected in the flags of the
 * parts themselves. Both directions look up the first selected part by index and take its
 * neighbour by list position, so the step follows the order of the list and never compares start
 * ticks.
 */
#include "part_steps.h"

#include "engine/list_items.h"
#include "lane.h"
#include "part.h"

namespace {

int firstSelected(CLane* lane) {
    int i = 0;
    for (CPart* p : listItems<CPart>(lane->parts)) {
        if (p->flags & kPartSelected) return i;
        ++i;
    }
    return -1;
}

CPart* partAt(CLane* lane, int i) { return static_cast<CPart*>(lane->parts.getAt(i)); }

}  // namespace

CPart* selectPreviousPart(CLane* lane, bool extend) {
    if (!lane || lane->parts.count == 0) return nullptr;
    const int found = firstSelected(lane);
    if (found < 0) {
        CPart* last = partAt(lane, lane->parts.count - 1);
        last->flags |= kPartSelected;
        return last;
    }
    // No part before found is selected, so clearing from there on clears the whole lane: with
    // parts 2 and 4 selected, both are cleared and part 1 becomes selected.
    if (!extend)
        for (int i = found; i < lane->parts.count; ++i) partAt(lane, i)->flags &= ~kPartSelected;
    if (found == 0) return nullptr;
    CPart* before = partAt(lane, found - 1);
    before->flags |= kPartSelected;
    return before;
}

CPart* selectNextPart(CLane* lane, bool extend) {
    if (!lane || lane->parts.count == 0) return nullptr;
    const int found = firstSelected(lane);
    if (found < 0) {
        CPart* first = partAt(lane, 0);
        first->flags |= kPartSelected;
        return first;
    }
    // Past the run that starts at the first selected part.
    int end = found;
    // Only the unbroken run is cleared: with parts 1, 2 and 4 selected the loop stops at 3, which
    // becomes selected, and 4 stays selected.
    for (; end < lane->parts.count && (partAt(lane, end)->flags & kPartSelected); ++end)
        if (!extend) partAt(lane, end)->flags &= ~kPartSelected;
    if (end >= lane->parts.count) return nullptr;
    CPart* next = partAt(lane, end);
    next->flags |= kPartSelected;
    return next;
}
