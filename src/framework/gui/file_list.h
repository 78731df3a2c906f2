#pragma once
// The file window's list: the entries of one folder as items flowing down
// in columns of 16-pixel rows, scrolled sideways. Names come from the disk
// and are only ever shown.

#include "framework/gui/control.h"

class CFileWindow;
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
};

class CFileList : public CPanel {
public:
    CFileList(CWindow* window, CFileWindow* owner);
    ~CFileList() override;

    bool keyDown(int key, int modifiers) override;
    void layout() override;

    // Shows the folder's sub-folders and (with files) the files that pass
    // the filter, ".." first unless the folder is a drive's root.
    void fill(const CStr& folder, bool withFiles);
    // Makes the item the only selected one, scrolls it into view and fires
    // onChange with it.
    void select(CFileItem* item);
    void clearSelection();
    void arrangeItems(CCanvas* canvas);
    int itemCount() const;
    CFileItem* itemAt(int index) const;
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

private:
    CFileItem* addItem(const CStr& label, const CStr& path, bool folder);
    void scrollTo(int position);
    bool newFolderAsked = false;
};

// The folder icon: nine lines relative to (x, y).
void drawFolderIcon(CCanvas* canvas, Color colour, int x, int y);
