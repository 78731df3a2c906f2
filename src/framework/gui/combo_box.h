#pragma once
// A one-line field showing the selected entry of a list, which opens as a
// popup window of 16-pixel rows, or steps through the entries with two
// spin arrows. It can be an edit field at the same time, and can take its
// entries from delegates instead of storing them.

#include "framework/gui/edit.h"

class CScrollBar;
class CStrList;
struct CLookElement;

// (combo, text to change, entry index)
typedef CDelegateOf<void(CControl*, CStr*, int)> CItemTextDelegate;

enum { comboNoArrow = 0, comboDropDown = 1, comboSpin = 2 };
enum { comboFrameElement = -1, comboFrameNone = -2, comboFrameOutline = -3 };

class CComboBox : public CEdit {
public:
    explicit CComboBox(CWindow* window);
    ~CComboBox() override;

    void paint(CCanvas* canvas, CRect r) override;
    void mouseDown(int x, int y, int buttons) override;
    void mouseUp(int x, int y, int buttons) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;
    virtual int count();
    virtual int itemCount() { return count(); }
    virtual CStr selectedText();
    virtual void addItem(CStr text);
    // A copy of entry index, "" when out of range.
    virtual CStr getItem(int index);
    virtual void paintFrame(CCanvas* canvas, CRect r);
    // Where the shown text is drawn inside r, the box's rectangle.
    CRect textArea(CRect r) const;

    // Runs the list's popup loop; returns once the list is closed.
    void openList();
    void highlight(int row, bool repaintList);

    void paintList(CControl* panel, CCanvas* canvas, CRect r);
    void listMouseDown(CControl* panel, int x, int y, int buttons);
    void listMouseMove(CControl* panel, int x, int y, int buttons);
    void listMouseUp(CControl* panel, int x, int y, int buttons);
    bool listKeyDown(CControl* popup, int* key, int modifiers);
    bool listWheel(CControl* popup, int x, int y, int modifiers, int delta, int extra);
    void listBarChanged(CControl* bar);

    CLookElement* element = nullptr;  // null: "dropdown"
    CStrList* entries;  // owned
    int32_t mode = comboDropDown;
    int32_t frameStyle = comboFrameElement;
    Color textColour = -1;  // -1: from the look
    int32_t virtualCount = 0;
    int32_t alignment = 2;  // drawText flags
    int32_t listWidth = -1;  // -1: the box's width
    bool useEntries = true;
    bool editable = false;
    int32_t visibleRows = 8;
    CWindow* popup = nullptr;  // these three only while the list is open
    CControl* listPanel = nullptr;
    CScrollBar* listBar = nullptr;
    bool accepted = false;
    bool arrowOnHover = false;
    int32_t selected = 0;  // -1: none
    int32_t highlighted = -1;
    CItemTextDelegate* onItemText = nullptr;
    CDelegate* onCount = nullptr;  // the owner sets virtualCount and selected here
    CDelegate* onMenuButton = nullptr;

private:
    CLookElement* boxElement();
    void choose(int index);
};

// A program or map chooser on a toolbar, painted as a field of the
// "toolbarcontrols" element: a list glyph (three short lines) at its left
// when it has a menu button, the current entry's text, and the arrows of
// its mode.
void paintToolbarChooser(CComboBox* box, CCanvas* canvas, CRect r);
