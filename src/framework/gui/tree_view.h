#pragma once
// An expandable tree of nodes in 16-pixel rows with expander triangles,
// single or multiple selection, keyboard navigation and scroll bars that
// appear as needed. The tree owns its nodes: a node deletes its children.

#include "framework/gui/control.h"

class CScrollBar;

class CTreeNode : public CBase {
public:
    CTreeNode() : children(&childList) {}
    ~CTreeNode() override;
    CTreeNode(const CTreeNode&) = delete;
    CTreeNode& operator=(const CTreeNode&) = delete;

    CTreeNode* addChild(CStr text);
    CTreeNode* addNode(CTreeNode* node);
    // Before the first child whose text is greater byte for byte, so equal
    // texts keep their order of insertion.
    CTreeNode* addChildSorted(CStr text);
    // Deletes the children (and with them their descendants).
    void clear();
    void clearMarks();
    bool isAncestorOf(const CTreeNode* node) const;

    CTreeNode* parent = nullptr;
    bool expanded = false;
    bool marked = false;  // member of a multiple selection
    bool expandable = true;
    int32_t rowIndex = -1;
    CStr text;
    CStr dataText;  // for owners (the file window keeps a path here)
    CStr extraText;
    bool userFlag1 = false;
    bool userFlag2 = true;
    // Of CTreeNode*, owned. The list lives in the node: a folder of
    // thousands of files costs one allocation less a file.
    CList childList;
    CList* const children;
    int32_t expanderX = 0;  // left edge of the expander in the last paint
    int32_t rowHeight = 16;
    void* userData = nullptr;
};

typedef CDelegateOf<void(CTreeNode*)> CTreeNodeDelegate;
typedef CDelegateOf<void(CTreeNode*, CCanvas*, CRect)> CTreeNodePaintDelegate;

class CTreeView : public CPanel {
public:
    explicit CTreeView(CWindow* window);
    ~CTreeView() override;

    void paint(CCanvas* canvas, CRect r) override;
    bool keyDown(int key, int modifiers) override;
    bool wheel(int x, int y, int modifiers, int delta, int extra) override;

    void toggleNode(CTreeNode* node);
    // Scrolls to the selection, marks it, fires onChange and repaints;
    // keep leaves the other marks.
    void select(bool keep);
    void selectLast();
    CTreeNode* nodeAt(int y);
    CTreeNode* nodeAtRow(int n);
    int nodeY(CTreeNode* node);
    void updateRanges();
    void scrollToSelected();
    // The dataText of the selected node, "" when none.
    CStr getSelectedData();
    // Hands the rows over to the caller (the old root, which it then owns)
    // and goes on empty, nothing selected: thousands of rows are replaced
    // without deleting them here.
    CTreeNode* takeRoot();

    void paintRows(CControl* panel, CCanvas* canvas, CRect r);
    void rowMouseDown(CControl* panel, int x, int y, int buttons);
    void rowMouseMove(CControl* panel, int x, int y, int buttons);
    void rowMouseUp(CControl* panel, int x, int y, int buttons);
    void barChanged(CControl* bar) { repaint(); }

    int32_t charWidth = 0;  // of "A", measured at the first paint
    bool multiSelect = false;
    bool notifyOnReselect = false;
    int32_t hbarMode = 1;  // 0 never, 1 when there is something to scroll, 2 always
    int32_t vbarMode = 2;
    bool showSelectionAlways = false;
    int32_t border = 1;
    CControl* rowPanel;
    CScrollBar* vbar;
    CScrollBar* hbar;
    CTreeNode* root;  // invisible, always expanded; owned
    CTreeNode* selected = nullptr;
    CTreeNodeDelegate* onExpand = nullptr;
    CDelegate* onRightClick = nullptr;
    CDelegate* onDoubleClick = nullptr;
    CTreeNodePaintDelegate* onExpanderPaint = nullptr;

private:
    // Numbers the visible rows and finds the longest text (rowCount,
    // widestText); applyRanges sets the bars from them.
    void measureRows();
    void applyRanges();
    int32_t rowCount = 0;
    int32_t widestText = 0;  // in characters
    struct PaintWalk {
        int x, y, counter;
    };
    void paintNode(CCanvas* canvas, CTreeNode* node, CRect r, PaintWalk* walk);
    void fireChange();
};
