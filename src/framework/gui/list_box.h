#pragma once
// A list of one-line text rows, 16 pixels high, with a selected row and
// optional check boxes. Rows are either stored items or supplied on demand
// by onRowText (ownRows false, virtualCount rows).

#include "framework/gui/control.h"

class CScrollBar;
struct CLookElement;

class CListItem : public CBase {
public:
    CStr text;
    int32_t rowIndex = 0;  // written by the last paint
    bool ticked = false;
};

typedef CDelegateOf<void(CListItem*)> CListItemDelegate;
// (list box, text to fill, row index)
typedef CDelegateOf<void(CControl*, CStr*, int)> CRowTextDelegate;

const int32_t listRowHeight = 16;

class CListBox : public CPanel {
public:
    explicit CListBox(CWindow* window);
    ~CListBox() override;

    void paint(CCanvas* canvas, CRect r) override;
    void layout() override;
    // Empties the rows (the items are deleted); selected keeps its value.
    void deleteChildren() override { clear(); }
    // Subclasses change the looks here.
    virtual CLookElement* itemElement();
    virtual CLookElement* selectedElement();

    CListItem* addItem(CStr text);
    CListItem* getItem(int index);
    void clear();
    int rowCount() const;

    void paintRows(CControl* panel, CCanvas* canvas, CRect r);
    void rowMouseDown(CControl* panel, int x, int y, int buttons);
    bool rowWheel(CControl* panel, int x, int y, int modifiers, int delta, int extra);
    bool rowKeyDown(CControl* box, int* key, int modifiers);
    void barChanged(CControl* bar) { repaint(); }

    CList* rows;  // of CListItem*, owned
    int32_t selected = 0;
    int32_t virtualCount = 0;
    bool ownRows = true;
    bool checkBoxes = false;
    bool showHorizontal = false;
    int32_t widestText = 0;
    CControl* rowPanel;
    CScrollBar* vbar;
    CScrollBar* hbar;
    CListItemDelegate* onCheck = nullptr;
    CDelegate* onDoubleClick = nullptr;
    CRowTextDelegate* onRowText = nullptr;

private:
    void toggleCheck(CListItem* item);
    bool rowsPainted = false;
};
