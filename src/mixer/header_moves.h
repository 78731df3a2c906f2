#pragma once
// Reordering components by dragging their mixer headers: a header dropped
// on another lands before it, or after it when the pointer is at or right of
// where the drag started. Project children and FX buses never mix, and an
// Audio In moves only among Audio Ins.

class CComp;
class CList;
class CProject;

// The list and index a drop of dragged onto target records; -1 (and no
// list) when the drop is refused.
int headerDropIndex(CProject* project, CComp* dragged, CComp* target, bool after, CList** list);
// One undo step "Move" (change flags 1, target the project); false when
// refused or when the dragged component has left the project meanwhile.
bool moveByHeader(CProject* project, CComp* dragged, CComp* target, bool after);
