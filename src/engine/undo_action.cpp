/*
 * Records the changes of an undo step and answers questions about steps not yet applied. Each
 * record call appends a CUndoChange to the step, naming the object with the lists it moves
 * between, or an address with the value found there. The lists named in a record are left
 * untouched here, while the set calls save the old value and write the new one at once. A step
 * owns its changes, and a change may in turn own held objects and a partner.
 */
#include <atomic>

#include "engine/channel.h"
#include "engine/list_items.h"
#include "engine/undo.h"

CUndoChange::CUndoChange(CUndoAction* s)
    : step(s), ownsHeld(1), index(0), item(nullptr), partner(nullptr), firstValue{nullptr, 0},
      secondValue{nullptr, 0}, thirdValue{nullptr, 0}, applyFrom(nullptr), applyTo(nullptr), forwardTo(nullptr),
      forwardFrom(nullptr), rememberedWindow(nullptr), ownsPartner(0), swapPending(0), changeKind(0),
      changeValue(0) {}

CUndoChange::~CUndoChange() {
    if (ownsHeld)
        while (holding.count > 0) {
            // Taken off the list before it is deleted, so holding never shows a dead pointer while
            // the object's destructor runs.
            CBase* b = static_cast<CBase*>(holding.getAt(0));
            holding.removeAt(0);
            delete b;
        }
    while (sends.count > 0) {
        delete static_cast<CSendsRecord*>(sends.getAt(0));
        sends.removeAt(0);
    }
    while (mappings.count > 0) {
        delete static_cast<CMappingRecord*>(mappings.getAt(0));
        mappings.removeAt(0);
    }
    // recordEventSwap sets ownsPartner, so its copy dies with the record; recordExchange leaves it
    // 0 and the partner outlives the record.
    if (ownsPartner) delete partner;
}

CUndoAction::CUndoAction(CStr l, CBase* t, int32_t f) : label(l), target(t), changeFlags(f), busy(0) {}

CUndoAction::~CUndoAction() {
    while (changes.count > 0) {
        delete static_cast<CUndoChange*>(changes.getAt(0));
        changes.removeAt(0);
    }
}

CUndoChange* CUndoAction::newChange() {
    CUndoChange* c = new CUndoChange(this);
    // Only ever appended to: a step of thousands of changes stays linear.
    changes.addAtCursor(c);
    return c;
}

// applyFrom and applyTo stay null, so countOnceApplied ignores this change. The item is listed in
// holding, but ownsHeld is cleared and destroying the record does not delete it.
CUndoChange* CUndoAction::recordInsertAt(CBase* item, CList* to, CList* from, int index) {
    CUndoChange* c = newChange();
    c->item = item;
    c->index = index;
    c->forwardTo = to;
    c->forwardFrom = from;
    c->ownsHeld = 0;
    if (item) c->holding.add(item);
    return c;
}

CUndoChange* CUndoAction::recordMove(CBase* item, CList* from, CList* to, int index) {
    CUndoChange* c = newChange();
    c->item = item;
    c->index = index;
    c->applyFrom = from;
    c->applyTo = to;
    c->forwardTo = to;
    c->forwardFrom = from;
    return c;
}

// Call it while the item is still in the list, because its index is read here; a null list gives
// -1. The change's own holding is the destination, so an item still there when the record is
// destroyed is deleted with it.
CUndoChange* CUndoAction::recordRemove(CBase* item, CList* list) {
    CUndoChange* c = newChange();
    c->item = item;
    c->index = list ? list->indexOf(item) : -1;
    c->applyFrom = list;
    c->applyTo = &c->holding;
    c->forwardFrom = list;
    return c;
}

CUndoChange* CUndoAction::recordExchange(CBase* item, CBase* partner, CList* list) {
    CUndoChange* c = newChange();
    c->item = item;
    c->partner = partner;
    c->applyFrom = list;
    c->applyTo = list;
    return c;
}

// The item waits in the change's holding, which owns it: a record destroyed while it is still
// there deletes it.
CUndoChange* CUndoAction::recordInsert(CBase* item, CList* list, int index) {
    CUndoChange* c = newChange();
    c->item = item;
    c->index = index;
    c->applyFrom = &c->holding;
    c->applyTo = list;
    c->forwardTo = list;
    if (item) c->holding.add(item);
    return c;
}

CUndoChange* CUndoAction::recordIntValue(int32_t* address) {
    CUndoChange* c = newChange();
    if (address) c->firstValue = CUndoValue{address, *address};
    return c;
}

CUndoChange* CUndoAction::recordValue(int32_t* address) {
    CUndoChange* c = newChange();
    if (address) c->secondValue = CUndoValue{address, *address};
    return c;
}

CUndoChange* CUndoAction::recordFlags(void* address) {
    CUndoChange* c = newChange();
    if (address) {
        // The four bytes are copied as they are, not converted: for setFloatValue, 1.0f is kept as
        // 0x3F800000.
        int32_t* a = static_cast<int32_t*>(address);
        c->thirdValue = CUndoValue{a, *a};
    }
    return c;
}

void CUndoAction::setIntValue(int32_t* address, int32_t value) {
    if (!address) return;
    recordValue(address);
    *address = value;
}

void CUndoAction::setFloatValue(float* address, float value) {
    if (!address) return;
    recordFlags(address);
    *address = value;
}

void CUndoAction::setName(CBase* object, const CStr& name) {
    if (!object) return;
    CUndoChange* c = newChange();
    c->renamed = object;
    // The old name must be saved before the next line overwrites it.
    c->otherName = object->name;
    object->name = name;
}

namespace {

std::atomic<PartSwapHook> partSwapHook{nullptr};

}  // namespace

void setPartSwapHook(PartSwapHook hook) { partSwapHook.store(hook); }

void swapPartEvents(CBase* part, CBase* other) {
    // The pointer is read once into h, so a hook cleared by another thread between test and call
    // cannot cause a null call.
    if (PartSwapHook h = partSwapHook.load())
        if (part && other) h(part, other);
}

// On success the returned change owns the copy. On nullptr nothing was recorded and the copy is
// still the caller's.
CUndoChange* recordEventSwap(CUndoAction* step, CBase* part, CBase* copy) {
    if (!step || !part || !copy) return nullptr;
    // Not exchanged here: the audio thread may be walking the part's lists.
    CUndoChange* c = step->recordInsertAt(part, nullptr, nullptr, -1);
    c->partner = copy;
    c->ownsPartner = 1;
    c->swapPending = 1;
    return c;
}

// Predicts the list's length after the rest of the step has run. With 4 items, applied at 1 and
// three changes that each insert into the list, the first is skipped as already counted and the
// result is 6.
int32_t countOnceApplied(const CUndoAction* step, const CList* list) {
    if (!list) return 0;
    int32_t n = list->count;
    if (!step) return n;
    int32_t i = 0;
    for (CUndoChange* c : listItems<CUndoChange>(step->changes)) {
        if (i++ < step->applied) continue;
        if (c->applyTo == list && c->applyFrom != list) ++n;
        if (c->applyFrom == list && c->applyTo != list) --n;
    }
    return n;
}

CBase* pendingEventCopy(CUndoAction* step, CBase* part) {
    if (!step || !part) return nullptr;
    CBase* copy = nullptr;
    for (int i = 0; i < step->changes.count; ++i) {
        CUndoChange* c = static_cast<CUndoChange*>(step->changes.getAt(i));
        // No early exit: of several pending swaps for one part the latest wins. The change keeps
        // ownership of the copy.
        if (c->item == part && c->swapPending && c->partner) copy = c->partner;
    }
    return copy;
}
