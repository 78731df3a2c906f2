#pragma once
// Rebuilds a part's main list in time order: the list is detached and every
// node inserted again at the position place(node, position) gives it
// (position: its content tick in the old list), after the nodes already at
// that tick, so equal positions keep their order. The nodes themselves go
// back in: none is copied, none is left behind.

#include <cstdint>

#include "editing/edit_math.h"
#include "sequencer/model/part.h"

template <typename Place>
void relinkMainList(CPart* part, Place place) {
    CPart* root = part->rootPart();
    CEventNode* e = root->firstEvent();
    root->setFirstEvent(nullptr);
    int64_t position = 0;
    while (e) {
        CEventNode* next = e->next;
        e->next = nullptr;
        position += e->delta;
        root->insertEvent(clampInt64(place(e, position), INT32_MIN, INT32_MAX), e);
        e = next;
    }
}
