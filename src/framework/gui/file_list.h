#pragma once
// The file window's list: the entries of one folder as items flowing down
// in columns of 16-pixel rows, scrolled sideways. Names come from the disk
// and are only ever shown.
//
// A folder may hold thousands of entries, of which a window shows a few
// hundred: the names stay in a flat array, and an item (a control) is made
// and its label measured only when its column shows or someone asks for
// it. Columns not yet shown take their width from the font's character
// widths (what the measure gives for text without kerning) and are
// measured when they show. The folder is listed on a thread of its own;
// a listing that takes longer than a moment arrives whole, later.

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/gui/control.h"

class CFileWindow;
class CFolderLister;
struct CListingJob;
class CScrollBar;

// One entry of the file list or one segment of the path strip; bit 0 of
// flags marks it selected (list) or current (strip).
class CFileItem : public CControl {
public:
    explicit CFileItem(CWindow* window) : CControl(window) {}
    bool isMarked() const { return (flags & 1) != 0; }
    void setMarked(bool on) { flags = on ? (flags | 1) : (flags & ~1); }

    CStr label;
    CStr path;
    bool isFolder = false;
    int32_t itemWidth = 0;  // 0 until measured
    int32_t index = -1;     // in its file list
};

class CFileList : public CPanel {
public:
    CFileList(CWindow* window, CFileWindow* owner);
    ~CFileList() override;

    bool keyDown(int key, int modifiers) override;
    void layout() override;
    void timer() override;

    // Shows the folder's sub-folders and (with files) the files that pass
    // the filter, ".." first unless the folder is a drive's root. A listing
    // that has not ended within listingWaitMs arrives later, whole, after
    // ".." (which keeps its selection).
    void fill(const CStr& folder, bool withFiles);
    // True while the shown folder's listing has not arrived.
    bool listingPending() const { return job != nullptr; }
    // Drops a listing under way (waits for its system call to end);
    // resumeListing lists the folder again if one was dropped.
    void cancelListing();
    void resumeListing();
    // Makes the item the only selected one, scrolls it into view and fires
    // onChange with it.
    void select(CFileItem* item);
    void clearSelection();
    void arrangeItems(CCanvas* canvas);
    int itemCount() const { return static_cast<int>(entries.size()); }
    // The item of an entry, made when first asked for; null out of range.
    CFileItem* itemAt(int index);
    // An entry without its item.
    const CStr& itemLabel(int index) const { return *entries[index].label; }
    bool itemIsFolder(int index) const { return entries[index].isFolder; }
    CStr itemPath(int index) const;
    // Items in one column at the rows panel's height.
    int columnLength() const;

    void paintRows(CControl* rows, CCanvas* canvas, CRect r);
    void paintItem(CControl* item, CCanvas* canvas, CRect r);
    void onItemMouseDown(CControl* item, int x, int y, int buttons);
    // A right release on the list, its rows or an item: the "New folder" menu.
    void rowsMouseUp(CControl* sender, int x, int y, int buttons);
    bool rowsWheel(CControl* rows, int x, int y, int modifiers, int delta, int extra);
    void scrolled(CControl* bar);
    void newFolderChosen(CControl* menuItem) { newFolderAsked = true; }
    void newFolder();

    CStr shownFolder;
    CStr listFilter;
    CDelegate* onActivate = nullptr;  // fired with the item on a double click
    CFileItem* selected = nullptr;
    CPanel* rows;
    int32_t contentWidth = 0;
    CScrollBar* hScroll;
    CFileWindow* owner;

    // How long fill waits for a listing before the window goes on without
    // it (negative: until it ends).
    static int32_t listingWaitMs;

private:
    struct CEntry {
        const CStr* label = nullptr;  // in the listing that holds the names, or dotDot
        int32_t width = 0;   // label width + 8, + 20 for a folder
        int32_t placed = 0;  // the running column width where it stands
        bool isFolder = false;
        bool measured = false;  // width measured, not summed
        CFileItem* item = nullptr;
    };
    void takeListing();
    void estimateWidths(CCanvas* canvas);
    void layoutColumns();
    bool measureShownColumns(CCanvas* canvas);
    void placeItems();
    void placeItem(int index);
    int columnOf(int index) const;
    void scrollTo(int position);

    std::vector<CEntry> entries;
    std::vector<int32_t> columnX, columnWidth;
    int32_t perColumn = 1;
    bool leadingColumn = false;  // a panel too low for one row: every item a column, after an empty one
    CFolderLister* lister();
    std::shared_ptr<CListingJob> job;    // asked for, not yet shown
    std::shared_ptr<CListingJob> names;  // the shown folder's
    CFolderLister* ownLister = nullptr;  // without an application only
    CStr dotDot = "..";
    CStr parentPath, base;
    int32_t charWidths[256];
    bool haveCharWidths = false;
    bool layoutStale = false;  // entries came since the columns were laid out
    bool dropped = false;
    bool withFilesShown = true;
    bool newFolderAsked = false;
};

// The folder icon: nine lines relative to (x, y).
void drawFolderIcon(CCanvas* canvas, Color colour, int x, int y);
