/*
 * Draws and drives a scrolling list whose rows are either stored items or, when ownRows is false,
 * a bare count whose text is asked for through onRowText. An inner panel paints the rows and takes
 * presses and wheel turns, while keys arrive at the list itself. Painting reads the two bars'
 * positions to place the rows and sets the bars' ranges in return. The vertical range follows from
 * the row count and is set before the rows are drawn; the horizontal one depends on text widths
 * measured during the paint, so it is set afterwards.
 */
#include "framework/gui/list_box.h"

#include <windows.h>

#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/window.h"

namespace {

const int kCheckBoxWidth = 16;  // presses left of this toggle the check
const int kTextIndent = 4;
// Clears the tick box, whose frame ends 15 pixels from the row's start.
const int kCheckedTextIndent = 20;

// Marks the control for the next paint without painting now: safe from
// inside a paint, which must not start another one.
void invalidateLater(CControl* c) {
    if (!c->visible || !c->window || !c->window->hwnd) return;
    RECT r = {c->windowX, c->windowY, c->windowX + c->width, c->windowY + c->height};
    // FALSE skips the background erase, so the old pixels stay until the paint covers them.
    InvalidateRect(c->window->hwnd, &r, FALSE);
}

}  // namespace

CListBox::CListBox(CWindow* w) : CPanel(w), rows(new CList) {
    clip = true;
    rowPanel = new CControl(w);
    rowPanel->setBounds(1, 1, 100, 100);
    // The 17 leaves room for the 16-pixel bar and a 1-pixel border; layout() takes it back to 1
    // when the bar is hidden.
    rowPanel->setAnchors(anchorStretch, 17, 1);
    rowPanel->onPaint = new CPaintDelegate(this, &CListBox::paintRows);
    rowPanel->onMouseDown = new CMouseDelegate(this, &CListBox::rowMouseDown);
    rowPanel->onWheel = new CWheelDelegate(this, &CListBox::rowWheel);
    addChild(rowPanel);

    vbar = new CScrollBar(w);
    vbar->setBounds(0, 1, 16, 100);
    vbar->setAnchors(anchorRight | anchorStretchY, 1, 1);
    vbar->setRange(200, 100);
    vbar->onChange = new CDelegate(this, &CListBox::barChanged);
    addChild(vbar);

    hbar = new CScrollBar(w);
    hbar->vertical = false;
    hbar->setBounds(1, 1, 100, 16);
    hbar->setAnchors(anchorBottom | anchorStretchX, 17, 1);
    hbar->setRange(0, 100);
    hbar->onChange = new CDelegate(this, &CListBox::barChanged);
    addChild(hbar);

    onKeyDown = new CKeyDelegate(this, &CListBox::rowKeyDown);
}

CListBox::~CListBox() {
    // The items must go before the list, because rows is the way to reach them.
    clear();
    delete rows;
    delete onCheck;
    delete onDoubleClick;
    delete onRowText;
}

CLookElement* CListBox::itemElement() { return &lookListBox; }

CLookElement* CListBox::selectedElement() { return &lookListBoxSel; }

// The list keeps ownership: the returned item is valid until clear() or the destructor deletes it.
// Nothing is repainted here.
CListItem* CListBox::addItem(CStr text) {
    CListItem* item = new CListItem;
    item->text = text;
    rows->add(item);
    return item;
}

// An index out of range, such as -1 for no selection, gives null.
CListItem* CListBox::getItem(int index) {
    if (index < 0 || index >= rows->count) return nullptr;
    return static_cast<CListItem*>(rows->getAt(index));
}

void CListBox::clear() {
    while (rows->count > 0) {
        delete static_cast<CListItem*>(rows->getAt(0));
        rows->removeAt(0);
    }
    vbar->setPosition(0);
    hbar->setPosition(0);
}

int CListBox::rowCount() const { return ownRows ? rows->count : virtualCount; }

void CListBox::layout() {
    // Margins are set ahead of CPanel::layout() so that the same pass can use them.
    rowPanel->marginX = vbar->visible ? 17 : 1;
    vbar->marginY = showHorizontal ? 17 : 1;
    hbar->visible = showHorizontal;
    CPanel::layout();
}

void CListBox::paint(CCanvas* canvas, CRect r) {
    drawSkinItem(canvas, r, itemElement(), 0);
    widestText = 0;
    rowsPainted = false;
    // Set before the children paint, because paintRows() takes its offset from this bar's
    // position.
    vbar->setRange(rowCount() * listRowHeight, rowPanel->height);
    CPanel::paint(canvas, r);
    // A paint that left the rows out measured nothing: keep the range.
    if (!rowsPainted) return;
    int before = hbar->total;
    hbar->setRange(widestText, rowPanel->width);
    if (hbar->total != before) invalidateLater(hbar);
}

void CListBox::paintRows(CControl*, CCanvas* canvas, CRect r) {
    rowsPainted = true;
    // Sideways scrolling moves the text and tick box; the selection bar still runs from r.left to
    // r.right.
    int x0 = r.left - hbar->position;
    int y = -vbar->position;
    int indent = checkBoxes ? kCheckedTextIndent : kTextIndent;
    int n = rowCount();
    CListNode* cursor = nullptr;  // walks the stored rows alongside i
    // Rows scrolled out of view are visited too, so that widestText covers the whole list.
    for (int i = 0; i < n; ++i, y += listRowHeight) {
        CListItem* item = ownRows ? static_cast<CListItem*>(rows->next(cursor)) : nullptr;
        Color text;
        // A disabled list shows no selection, though selected keeps its value.
        if (enabled && i == selected) {
            CLookElement* sel = selectedElement();
            drawSkinItem(canvas, makeRect(r.left, y, r.right, y + listRowHeight), sel, 0);
            text = sel->textColor;
        } else {
            text = itemElement()->textColor;
        }
        CStr s;
        if (item) {
            item->rowIndex = i;
            if (checkBoxes) {
                drawRoundFrame(canvas, text, makeRect(x0 + 2, y + 2, x0 + 15, y + 14));
                if (item->ticked) drawCheckMark(canvas, text, makeRect(x0, y, x0 + 16, y + 14));
            }
            s = item->text;
        } else if (onRowText) {
            // The callback writes the row's text through the pointer; with no callback the row
            // stays blank.
            onRowText->fire(this, &s, i);
        }
        // A text 92 pixels wide counts as 100.
        if (showHorizontal) widestText = maxInt(widestText, canvas->textWidth(s) + 8);
        canvas->drawText(text, s, makeRect(x0 + indent, y, r.right, y + listRowHeight), textLeft);
    }
}

void CListBox::toggleCheck(CListItem* item) {
    item->ticked = !item->ticked;
    // The handler already sees the new ticked state.
    if (onCheck) onCheck->fire(item);
    repaint();
}

void CListBox::rowMouseDown(CControl*, int mx, int my, int buttons) {
    // Reverses the offset used in paintRows(): scrolled down by three row heights, a press on the
    // top visible row gives 3.
    int row = (my + vbar->position) / listRowHeight;
    if (row < 0 || row >= rowCount()) return;
    if (window) window->setFocusedChild(this);
    // A double press returns early, so it neither changes the selection nor reaches onMouseDown.
    if ((buttons & mouseLeft) && (buttons & mouseDouble)) {
        if (onDoubleClick) onDoubleClick->fire(this);
        return;
    }
    CListItem* item = ownRows ? getItem(row) : nullptr;
    if (checkBoxes && item && mx < kCheckBoxWidth) {
        toggleCheck(item);
    } else if (row != selected) {
        // Stored before onChange fires, so the handler reads the new row.
        selected = row;
        if (onChange) onChange->fire(this);
        repaint();
    }
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
}

bool CListBox::rowWheel(CControl*, int, int, int, int delta, int) {
    int before = vbar->position;
    vbar->setPosition(before - delta);
    // Comparing positions avoids a repaint when the bar did not move, for example at an end.
    if (vbar->position != before) repaint();
    return true;
}

bool CListBox::rowKeyDown(CControl*, int* key, int) {
    switch (*key) {
        case ::keyDown:
            if (selected < rows->count - 1) {
                ++selected;
                if (onChange) onChange->fire(this);
                repaint();
            }
            return true;
        case ::keyUp:
            if (selected > 0) {
                --selected;
                if (onChange) onChange->fire(this);
                repaint();
            }
            return true;
        case ' ':
            if (checkBoxes)
                if (CListItem* item = getItem(selected)) toggleCheck(item);
            return true;
        default:
            return false;
    }
}
