#include "framework/gui/file_list.h"

#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/gui/canvas.h"
#include "framework/gui/file_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/scroll_bar.h"

namespace {

const int kRow = 16;
const int kStart = 2;  // first item's x and every column's first y
const int kFirstColumn = 96;
const int kColumn = 100;
const int kIconWidth = 20;
const int kTextInset = 4;
const int kBar = 16;

}  // namespace

void drawFolderIcon(CCanvas* c, Color colour, int x, int y) {
    static const int lines[9][4] = {{6, 3, 11, 3},  {5, 4, 7, 4},   {10, 4, 15, 4}, {5, 5, 5, 13},  {14, 5, 14, 7},
                                    {5, 12, 15, 12}, {10, 7, 19, 7}, {5, 12, 10, 7}, {14, 12, 19, 7}};
    c->setPenColor(colour);
    for (const auto& l : lines) c->line(x + l[0], y + l[1], x + l[2], y + l[3]);
}

CFileList::CFileList(CWindow* w, CFileWindow* o) : CPanel(w), owner(o) {
    rows = new CPanel(w);
    rows->setAnchors(anchorStretch, 0, kBar);
    rows->clip = true;
    rows->onPaint = new CPaintDelegate(this, &CFileList::paintRows);
    rows->onWheel = new CWheelDelegate(this, &CFileList::rowsWheel);
    rows->onMouseUp = new CMouseDelegate(this, &CFileList::rowsMouseUp);
    addChild(rows);
    hScroll = new CScrollBar(w);
    hScroll->vertical = false;
    hScroll->setBounds(0, 0, 0, kBar);
    hScroll->setAnchors(anchorBottom | anchorStretchX, kBar, 0);
    hScroll->setRange(400, 200);
    hScroll->onChange = new CDelegate(this, &CFileList::scrolled);
    addChild(hScroll);
    onMouseUp = new CMouseDelegate(this, &CFileList::rowsMouseUp);
}

CFileList::~CFileList() { delete onActivate; }

int CFileList::itemCount() const { return rows->children->count; }

CFileItem* CFileList::itemAt(int index) const {
    if (index < 0 || index >= rows->children->count) return nullptr;
    return static_cast<CFileItem*>(rows->children->getAt(index));
}

CFileItem* CFileList::addItem(const CStr& label, const CStr& path, bool folder) {
    CFileItem* item = new CFileItem(window);
    item->label = label;
    item->name = label;
    item->path = path;
    item->isFolder = folder;
    item->onPaint = new CPaintDelegate(this, &CFileList::paintItem);
    item->onMouseDown = new CMouseDelegate(this, &CFileList::onItemMouseDown);
    item->onMouseUp = new CMouseDelegate(this, &CFileList::rowsMouseUp);
    rows->addChild(item);
    return item;
}

void CFileList::fill(const CStr& folder, bool withFiles) {
    shownFolder = folder;
    scrollTo(0);
    selected = nullptr;
    rows->deleteChildren();
    CStr parent = parentFolder(folder);
    if (!parent.isEmpty()) addItem("..", parent, true);
    CStrList folders, files;
    folders.sorted = true;
    files.sorted = true;
    const CStr base = pathAddSlash(folder);
    // The listing applies the filter, so a folder of thousands of other
    // files costs no sort of them.
    listFolder(base, listFilter, &folders, withFiles ? &files : nullptr, false);
    CListNode* n = nullptr;
    while (CStrItem* f = static_cast<CStrItem*>(folders.list.next(n))) addItem(f->text, base + f->text, true);
    n = nullptr;
    while (CStrItem* f = static_cast<CStrItem*>(files.list.next(n))) addItem(f->text, base + f->text, false);
    if (CFileItem* first = itemAt(0)) select(first);
    layout();
    repaint();
}

void CFileList::layout() {
    CPanel::layout();
    if (window && window->canvas) arrangeItems(window->canvas);
}

int CFileList::columnLength() const {
    // The arrangement starts a column when y + 16 reaches the height.
    return maxInt(1, (rows->height - kStart - 1) / kRow);
}

void CFileList::arrangeItems(CCanvas* canvas) {
    int x = kStart, y = kStart, w = kFirstColumn;
    CListNode* cursor = nullptr;
    while (CFileItem* item = static_cast<CFileItem*>(rows->children->next(cursor))) {
        if (y + kRow >= rows->height) {
            x += w;
            w = kColumn;
            y = kStart;
        }
        if (item->itemWidth == 0) item->itemWidth = canvas->textWidth(item->label) + 8 + (item->isFolder ? kIconWidth : 0);
        w = maxInt(w, item->itemWidth);
        item->setBounds(x, y, w, kRow);
        y += kRow;
    }
    contentWidth = x + w;
    hScroll->setRange(contentWidth, rows->width);
    rows->scrollX = hScroll->position;
}

void CFileList::paintRows(CControl*, CCanvas* canvas, CRect r) {
    arrangeItems(canvas);
    drawSkinItem(canvas, r, &lookListBox, 0);
}

void CFileList::paintItem(CControl* c, CCanvas* canvas, CRect r) {
    CFileItem* item = static_cast<CFileItem*>(c);
    bool on = item->isMarked();
    Color text = on ? lookListBoxSel.textColor : lookListBox.textColor;
    CRect area = r;
    if (item->isFolder) {
        drawFolderIcon(canvas, text, r.left, r.top);
        area.left += kIconWidth;
    }
    if (on && window && window->focused == this) drawSkinItem(canvas, area, &lookListBoxSel, 0);
    canvas->drawText(text, item->label, makeRect(area.left + kTextInset, area.top, area.right, area.bottom), textLeft);
}

void CFileList::clearSelection() {
    CListNode* cursor = nullptr;
    while (CFileItem* item = static_cast<CFileItem*>(rows->children->next(cursor))) item->setMarked(false);
    selected = nullptr;
}

void CFileList::scrollTo(int position) {
    hScroll->setPosition(position);
    rows->scrollX = hScroll->position;
}

void CFileList::select(CFileItem* item) {
    clearSelection();
    item->setMarked(true);
    selected = item;
    int pos = hScroll->position;
    if (item->x < pos) {
        scrollTo(item->x <= 7 ? 0 : item->x);
        repaint();
    } else if (item->x + item->width - pos > rows->width) {
        scrollTo(item->x + item->width - rows->width);
        repaint();
    }
    if (onChange) onChange->fire(item);
}

void CFileList::onItemMouseDown(CControl* c, int, int, int buttons) {
    if (!(buttons & (mouseLeft | mouseRight))) return;
    if (window && window->focused != this) window->setFocusedChild(this);
    else repaint();
    select(static_cast<CFileItem*>(c));
    repaint();
    if (!(buttons & mouseLeft)) return;
    if ((buttons & mouseDouble) && onActivate) onActivate->fire(c);
    else if (onChange) onChange->fire(c);
}

void CFileList::rowsMouseUp(CControl* sender, int, int, int buttons) {
    if (!(buttons & mouseRight) || !window) return;
    if (window->focused != this) window->setFocusedChild(this);
    if (sender == this || sender == rows) {
        clearSelection();
        repaint();
    }
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    menu->addItem(menuItemNormal, "New folder", new CDelegate(this, &CFileList::newFolderChosen));
    CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    newFolderAsked = false;
    menu->showPopup();  // deletes the menu when it closes
    // Asked after the menu's loop, so no dialog runs inside it.
    if (newFolderAsked) newFolder();
}

void CFileList::newFolder() {
    newFolderAsked = false;
    CStr made = createFolderDialog(window, shownFolder, "New folder", "");
    if (!made.isEmpty() && owner) owner->fillList(made, true);
}

bool CFileList::rowsWheel(CControl*, int, int, int, int delta, int) {
    scrollTo(hScroll->position - delta);
    hScroll->repaint();
    rows->repaint();
    return true;
}

void CFileList::scrolled(CControl*) {
    rows->scrollX = hScroll->position;
    rows->repaint();
}

bool CFileList::keyDown(int key, int modifiers) {
    int n = itemCount();
    int k = columnLength();
    int i = selected ? rows->children->indexOf(selected) : -1;
    int target;
    switch (key) {
        case keyHome: target = 0; break;
        case keyEnd: target = n - 1; break;
        case ::keyDown: target = i < 0 ? 0 : i + 1; break;
        case ::keyUp: target = i < 0 ? n - 1 : i - 1; break;
        case keyRight: target = i < 0 ? -1 : minInt(i + k, n - 1); break;
        case keyLeft: target = i < 0 ? -1 : i - k; break;
        case keyPageUp: target = i < 0 ? -1 : i - i % k; break;
        case keyPageDown: target = i < 0 ? -1 : minInt(i + k - i % k - 1, n - 1); break;
        default: return CPanel::keyDown(key, modifiers);
    }
    if (CFileItem* item = itemAt(target)) {
        select(item);
        repaint();
    }
    return true;
}
