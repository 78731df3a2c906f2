#pragma once
// Undo steps. An edit opens a step on the project root, records its changes
// and commits it; the first application, undo and redo run on the deferred
// command queue between audio blocks, before commit, undo or redo return. List changes are made by the
// application, value changes by the caller at once (the step keeps the old
// value and undo or redo exchange it with the live one).

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "framework/base/str.h"

class CComp;
class CCompPanel;
class CUndoAction;

// One saved 32-bit value: its address and the value.
struct CUndoValue {
    int32_t* address;
    int32_t value;
};

class CUndoChange : public CBase {
public:
    explicit CUndoChange(CUndoAction* step);
    ~CUndoChange() override;

    CUndoAction* step;
    int32_t ownsHeld;  // delete the items left in the holding list
    int32_t index;
    CBase* item;
    CBase* partner;
    CUndoValue firstValue;   // recordIntValue
    CUndoValue secondValue;  // recordValue
    CUndoValue thirdValue;   // recordFlags (float bits kept)
    CList holding;  // where an item waits while it is out of the project
    CList* applyFrom;
    CList* applyTo;
    CList* forwardTo;
    CList* forwardFrom;
    CList sends;  // of CSendsRecord, owned
    // Controller mappings that pointed at the item while it is out of the
    // project (of CMappingRecord, owned): given back when it returns.
    CList mappings;
    CCompPanel* rememberedWindow;
    int32_t ownsPartner;  // an event-swap copy, deleted with the change
    // An event swap recorded but not yet made: the step's target (the
    // sequencer) makes it when the step is applied.
    uint8_t swapPending;
    // What the change did, for the target's change handling: 3 a note
    // added, 7 events split or resized (changeValue: the offset); 0 other.
    int32_t changeKind;
    int32_t changeValue;
    // What the change's target notes for itself at the first application
    // and reads again at undo and redo (the sequencer: the note-ons whose
    // sounding notes an event exchange affects). Not owned.
    CList scratch;
    // setName: the object renamed and its other name, exchanged by undo
    // and redo on the GUI thread.
    CBase* renamed = nullptr;
    CStr otherName;
};

enum { kChangeNoteAdded = 3, kChangeResized = 7 };

class CUndoAction : public CBase {
public:
    CUndoAction(CStr label, CBase* target, int32_t flags);
    ~CUndoAction() override;  // deletes its changes

    CUndoChange* recordInsertAt(CBase* item, CList* to, CList* from, int index);
    CUndoChange* recordMove(CBase* item, CList* from, CList* to, int index);
    CUndoChange* recordRemove(CBase* item, CList* list);
    CUndoChange* recordExchange(CBase* item, CBase* partner, CList* list);
    CUndoChange* recordInsert(CBase* item, CList* list, int index);
    CUndoChange* recordIntValue(int32_t* address);
    CUndoChange* recordValue(int32_t* address);
    CUndoChange* recordFlags(void* address);
    // The same, saving the value first and then writing the new one.
    void setIntValue(int32_t* address, int32_t value);
    void setFloatValue(float* address, float value);
    // The object's name, written at once; undo and redo exchange it.
    void setName(CBase* object, const CStr& name);
    using CBase::setName;

    bool empty() const { return changes.count == 0; }

    CStr label;
    CBase* target;   // receives the step's change flags (a component)
    int32_t changeFlags;
    uint8_t busy;    // set while the step is being undone
    // A step that changes only what the GUI thread owns (window pages,
    // docking): applied, undone and redone at once on the GUI thread, never
    // on the audio thread while windows are painted from the same lists.
    bool guiThread = false;
    CList changes;   // of CUndoChange, owned, in recording order
    // Changes the first application has made: committing the step again
    // after recording more applies only the new ones.
    int32_t applied = 0;

private:
    CUndoChange* newChange();
};

// Where a controller mapping pointed before its target left the project.
struct CMappingRecord {
    CBase* mapping;
    CBase* target;
    CBase* owner;
    CBase* secondOwner;
};

// How many items the list holds once the step's changes not yet applied
// are (its inserts into the list counted, its removals from it taken off);
// the list's own count without a step.
int32_t countOnceApplied(const CUndoAction* step, const CList* list);

// Exchanges a part's events with a copy's (the song model registers it).
typedef void (*PartSwapHook)(CBase* part, CBase* other);
void setPartSwapHook(PartSwapHook hook);
void swapPartEvents(CBase* part, CBase* other);

// Records the exchange of the part's events with the copy's, made when the
// step is applied (between blocks, by the step's target: the sequencer)
// and again by undo and redo. The step owns the copy from then on. Returns
// the change (null without a step, part or copy).
CUndoChange* recordEventSwap(CUndoAction* step, CBase* part, CBase* copy);
// The copy of the step's last exchange for the part that is not yet made:
// the events the part will hold once the step is applied, which a second
// edit of the part in the same step must start from. Null when none.
CBase* pendingEventCopy(CUndoAction* step, CBase* part);
