#pragma once
// What the editing functions share: a part's events taken out of their
// list with their content ticks, to be changed and linked in again.

#include <cstdint>
#include <vector>

class CPart;
struct CEventNode;

struct CTimedEvent {
    CEventNode* node;
    int64_t tick;  // content tick (ticks from the part's start plus its offset)
};

// Unlinks every node of the part's own main list, in list order, with its
// tick; the list is empty afterwards and the nodes belong to the caller.
std::vector<CTimedEvent> detachEvents(CPart* part);
// A copy of the part's source: what an edit changes and exchanges for the
// source's events (recordEventSwap). The exchange takes the automation
// lists along, so the copy keeps them (without, a swap would empty them).
CPart* editableCopy(CPart* part);
// The tick clamped into what a list position can hold.
int32_t eventTick(int64_t tick);
