#pragma once
// The arithmetic of the main window's pages apart from the windows: the
// tab hit test, whether the Modular tab shows, page numbers after a page
// moves, stepping through pages, where docked windows are cascaded, and
// the components that have windows on pages.

#include <cstdint>
#include <vector>

class CComp;
class CList;
class CProject;
class CUndoAction;
struct CEditorRect;

// The Modular tab shows when the project asks for it, with a single page,
// or when the option "modular-tab-always-show" is set.
bool modularTabShown(int32_t pageModular, int32_t pageCount, int32_t alwaysShow);
// The page whose tab holds x, tabs laid left to right with their widths,
// page 0 only when the Modular tab shows; -1 for none.
int32_t pageIndexAtX(const std::vector<int32_t>& tabWidths, bool modularShown, int32_t x);
// A window record's page after page from moved to index to: records the
// change in the step when one is given. Pages 0 and below stay.
void movePageNumber(CUndoAction* step, CEditorRect* record, int32_t from, int32_t to);
// The page the wheel goes to: one step against the delta's sign, or the
// current page when that leaves the pages.
int32_t wheelPage(int32_t current, int32_t delta, int32_t pageCount);
// "priorpage" and "nextpage": the page to show, the current one for none.
int32_t priorPage(int32_t current, bool modularShown);
int32_t nextPage(int32_t current, int32_t pageCount);
// Where the k-th window opened on a page is cascaded (x and y alike).
inline int32_t cascadeOffset(int32_t k) { return 32 * (k + 1); }

// Every component that may have a window on a page, in page order: each
// child of the root followed by the inserts of its output channels (a
// sequencer's tracks and part editor after it; the inserts on a track's
// channel are the sequencer's), then each FX bus with its inserts. Each
// component is listed once.
void collectPagedComponents(CProject* project, CList* out);
