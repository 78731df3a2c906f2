#pragma once
// The mixer's edits of the component lists, each one undo step. A header
// dropped on another moves its component before it, or after it when the
// pointer is at or right of where the drag started; project children and FX
// buses never mix, and an Audio In moves only among Audio Ins.

class CComp;
class CList;
class CProject;

// The list and index a drop of dragged onto target records; -1 (and no
// list) when the drop is refused.
int headerDropIndex(CProject* project, CComp* dragged, CComp* target, bool after, CList** list);
// One undo step "Move" (change flags 1, target the project); false when
// refused or when the dragged component has left the project meanwhile.
bool moveByHeader(CProject* project, CComp* dragged, CComp* target, bool after);

// A slot list row's "Delete": one undo step "Delete " + the item's name
// (change flags 0x3, target the project) that takes the component out of
// its list with every cable touching it; false when it is in no such list.
bool deleteSlotItem(CProject* project, CComp* item, CList* list);
