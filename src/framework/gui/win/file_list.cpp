/*
 * Shows a folder as items that flow down columns beside a horizontal scroll bar. fill requests the
 * names from a lister and takes them at once if they come in time; otherwise a timer polls for
 * them. takeListing turns them into entries, whose labels point into names, so names must live as
 * long as they do. Items are created only when their column shows or itemAt asks for them.
 * arrangeItems does the layout, and it must run after a change of size, scroll position or
 * entries.
 */
#include "framework/gui/file_list.h"

#include "framework/base/file_system.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/file_window.h"
#include "framework/gui/folder_lister.h"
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
const int kListingPollMs = 10;  // one step of the main loop

}  // namespace

void drawFolderIcon(CCanvas* c, Color colour, int x, int y) {
    static const int lines[9][4] = {{6, 3, 11, 3},  {5, 4, 7, 4},   {10, 4, 15, 4}, {5, 5, 5, 13},  {14, 5, 14, 7},
                                    {5, 12, 15, 12}, {10, 7, 19, 7}, {5, 12, 10, 7}, {14, 12, 19, 7}};
    c->setPenColor(colour);
    for (const auto& l : lines) c->line(x + l[0], y + l[1], x + l[2], y + l[3]);
}

// How long fill holds up the window for a listing before it leaves the rest to the timer.
int32_t CFileList::listingWaitMs = 10;

CFileList::CFileList(CWindow* w, CFileWindow* o) : CPanel(w), owner(o) {
    // Its thread starts while the window is built.
    lister();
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

CFileList::~CFileList() {
    // Marked before the delete below waits. ownLister is created only where there is no
    // application, so the application's lister is not deleted here.
    if (job) job->cancelled = true;
    delete ownLister;  // waits for a listing under way
    delete onActivate;
}

CStr CFileList::itemPath(int index) const {
    const CEntry& e = entries[index];
    // Compares addresses, not text, so an entry is the parent only when its label is the shared
    // dotDot.
    return e.label == &dotDot ? parentPath : base + *e.label;
}

// Creates the item on first use. An index outside the list gives nullptr, which keyDown relies on
// when a move leaves the list.
CFileItem* CFileList::itemAt(int index) {
    if (index < 0 || index >= itemCount()) return nullptr;
    CEntry& e = entries[index];
    if (!e.item) {
        CFileItem* item = new CFileItem(window);
        item->label = *e.label;
        item->name = item->label;
        item->path = itemPath(index);
        item->isFolder = e.isFolder;
        item->index = index;
        item->onPaint = new CPaintDelegate(this, &CFileList::paintItem);
        item->onMouseDown = new CMouseDelegate(this, &CFileList::onItemMouseDown);
        item->onMouseUp = new CMouseDelegate(this, &CFileList::rowsMouseUp);
        rows->addChild(item);
        // Stored before arranging, because placeItems calls itemAt for entries that have no item
        // yet and would otherwise create this one twice.
        e.item = item;
        // A new entry may have no column yet, and then the whole layout runs; otherwise placing
        // this one item is enough.
        if ((layoutStale || columnOf(index) >= static_cast<int>(columnX.size())) && window && window->canvas) {
            arrangeItems(window->canvas);
        } else {
            placeItem(index);
        }
    }
    return e.item;
}

CFolderLister* CFileList::lister() {
    if (window && window->app) return window->app->folderLister();
    if (!ownLister) ownLister = new CFolderLister;
    return ownLister;
}

void CFileList::cancelListing() {
    if (!job) return;
    if (window && window->app) window->app->stopTimer(this);
    job->cancelled = true;
    job.reset();
    // Lets resumeListing ask for the folder again; fill clears it, since it starts a new listing
    // itself.
    dropped = true;
}

void CFileList::resumeListing() {
    if (dropped) fill(shownFolder, withFilesShown);
}

void CFileList::fill(const CStr& folder, bool withFiles) {
    // The old job has to go first, or its names could arrive in the new folder's list.
    cancelListing();
    dropped = false;
    withFilesShown = withFiles;
    shownFolder = folder;
    // Cleared along with the items, because selected and the entries point at the children deleted
    // next.
    selected = nullptr;
    rows->deleteChildren();
    entries.clear();
    names.reset();
    haveCharWidths = false;
    scrollTo(0);
    parentPath = parentFolder(folder);
    base = pathAddSlash(folder);
    // A drive's root has no parent and so gets no ".." entry.
    if (!parentPath.isEmpty()) {
        CEntry up;
        up.label = &dotDot;
        up.isFolder = true;
        entries.push_back(up);
        layoutStale = true;
    }
    job = lister()->request(base, listFilter, withFiles);
    // Without an application no timer would take a late listing.
    CApp* app = window ? window->app : nullptr;
    // Without an application the wait is -1, and the else branch, which uses app, relies on that
    // wait ending in true.
    if (lister()->waitDone(job.get(), app ? listingWaitMs : -1)) takeListing();
    else app->startTimer(this, kListingPollMs, true);
    // Usually "..", which can be selected while the names are still on their way.
    if (CFileItem* first = itemAt(0)) select(first);
    layout();
    repaint();
}

void CFileList::timer() {
    // A wait of 0 only asks whether the listing is done, so the window is not held up.
    if (!job || !lister()->waitDone(job.get(), 0)) return;
    // Read before takeListing adds entries.
    const bool wasEmpty = entries.empty();
    takeListing();
    // Arrived after the window went on: ".." keeps its place and its
    // selection; a drive's root, which has none, selects its first entry now.
    if (wasEmpty && !selected && itemCount() > 0) select(itemAt(0));
    layout();
    repaint();
}

// Call it only once the job is done. Entries are appended, so ".." stays first, then folders, then
// files.
void CFileList::takeListing() {
    if (window && window->app) window->app->stopTimer(this);
    // Keeps the listing alive, because the labels set below point at its strings.
    names = job;
    job.reset();
    entries.reserve(entries.size() + names->names.folders.count() + names->names.files.count());
    for (CStrList* l : {&names->names.folders, &names->names.files}) {
        CListNode* n = nullptr;
        while (CStrItem* f = static_cast<CStrItem*>(l->list.next(n))) {
            CEntry e;
            e.label = &f->text;
            e.isFolder = l == &names->names.folders;
            entries.push_back(e);
        }
    }
    layoutStale = true;
}

void CFileList::layout() {
    CPanel::layout();
    if (window && window->canvas) arrangeItems(window->canvas);
}

int CFileList::columnLength() const {
    // The arrangement starts a column when y + 16 reaches the height.
    return maxInt(1, (rows->height - kStart - 1) / kRow);
}

int CFileList::columnOf(int index) const { return index / perColumn; }

// Adds up single character widths, which spares measuring each label of a long folder;
// measureShownColumns later replaces the estimate for what shows.
void CFileList::estimateWidths(CCanvas* canvas) {
    if (!haveCharWidths) {
        haveCharWidths = canvas->charWidths(charWidths);
        if (!haveCharWidths)
            for (int32_t& w : charWidths) w = 0;
        // Set even after a failure, so the zero widths stand until the next fill instead of being
        // asked for at each layout.
        haveCharWidths = true;
    }
    for (CEntry& e : entries) {
        if (e.width) continue;
        int32_t w = 0;
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(e.label->text()); *p; ++p)
            w += charWidths[*p];
        // The added 8 keeps an estimate apart from 0, which marks an entry without a width.
        e.width = w + 8 + (e.isFolder ? kIconWidth : 0);
    }
}

// Items flow down columns of perColumn rows; a column is as wide as its
// widest item (96 the first, 100 the others at least), and each item as
// wide as the widest one placed in its column so far.
void CFileList::layoutColumns() {
    const int n = itemCount();
    // Rounds up: 10 entries at 4 per column make 3 columns. With narrow labels they start at x 2,
    // 98 and 198, and contentWidth is 298.
    const int columns = (n + perColumn - 1) / perColumn;
    columnX.assign(columns, 0);
    columnWidth.assign(columns, 0);
    int x = kStart, w = kFirstColumn;
    if (leadingColumn) {
        x += w;
        w = kColumn;
    }
    for (int c = 0; c < columns; ++c) {
        if (c > 0) {
            x += w;
            w = kColumn;
        }
        const int last = minInt(n, (c + 1) * perColumn);
        for (int i = c * perColumn; i < last; ++i) {
            w = maxInt(w, entries[i].width);
            entries[i].placed = w;
        }
        columnX[c] = x;
        columnWidth[c] = w;
    }
    contentWidth = x + w;
}

// The shown columns' labels measured; true when a width changed.
bool CFileList::measureShownColumns(CCanvas* canvas) {
    const int left = rows->scrollX, right = rows->scrollX + rows->width;
    bool changed = false;
    for (int c = 0; c < static_cast<int>(columnX.size()); ++c) {
        // Columns lie in order of x, so none after this one can show.
        if (columnX[c] >= right) break;
        if (columnX[c] + columnWidth[c] <= left) continue;
        const int last = minInt(itemCount(), (c + 1) * perColumn);
        for (int i = c * perColumn; i < last; ++i) {
            CEntry& e = entries[i];
            if (e.measured) continue;
            // Each label is measured once; later passes skip it and keep its width.
            e.measured = true;
            const int32_t w = canvas->textWidth(*e.label) + 8 + (e.isFolder ? kIconWidth : 0);
            if (w != e.width) changed = true;
            e.width = w;
            if (e.item) e.item->itemWidth = w;
        }
    }
    return changed;
}

void CFileList::placeItem(int index) {
    CEntry& e = entries[index];
    const int c = columnOf(index);
    if (!e.item || c >= static_cast<int>(columnX.size())) return;
    // Zero stands for a width not measured yet.
    e.item->itemWidth = e.measured ? e.width : 0;
    // With 4 rows per column, index 7 lands in column 1, row 3, at y 50.
    e.item->setBounds(columnX[c], kStart + kRow * (index % perColumn), e.placed, kRow);
}

void CFileList::placeItems() {
    const int left = rows->scrollX, right = rows->scrollX + rows->width;
    for (int c = 0; c < static_cast<int>(columnX.size()); ++c) {
        if (columnX[c] >= right) break;
        if (columnX[c] + columnWidth[c] <= left) continue;
        const int last = minInt(itemCount(), (c + 1) * perColumn);
        for (int i = c * perColumn; i < last; ++i)
            if (!entries[i].item) itemAt(i);
    }
    // Items outside the view are placed too, since a column that grew moves the ones after it.
    CListNode* cursor = nullptr;
    while (CFileItem* item = static_cast<CFileItem*>(rows->children->next(cursor))) placeItem(item->index);
}

void CFileList::arrangeItems(CCanvas* canvas) {
    layoutStale = false;
    perColumn = columnLength();
    // At a height of 18 or less not even the first row fits, so layoutColumns leaves the first
    // column's place empty and starts at x 98.
    leadingColumn = kStart + kRow >= rows->height;
    estimateWidths(canvas);
    // Measuring a shown column may widen it, and so move the columns after
    // it: again until what shows is measured (twice at most in practice).
    bool changed = true;
    for (int pass = 0; changed && pass < 5; ++pass) {
        layoutColumns();
        hScroll->setRange(contentWidth, rows->width);
        // Read after setRange, so the rows follow the position the bar holds with the new range.
        rows->scrollX = hScroll->position;
        // The fifth pass only lays out, so items are placed with the widths measured last.
        changed = pass < 4 && measureShownColumns(canvas);
    }
    placeItems();
}

void CFileList::paintRows(CControl*, CCanvas* canvas, CRect r) {
    // Arranges again with the canvas in use, so a changed height shows in this paint.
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
    // The bar needs the focus and leaves out the folder icon, while the selected text colour stays
    // without focus.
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
    // Takes the position back from the bar, not from the argument, so the two agree.
    rows->scrollX = hScroll->position;
    // The columns scrolled in get their items before a click can reach them.
    if (window && window->canvas) arrangeItems(window->canvas);
}

// Needs an item that is already placed, as its x and width decide the scrolling. onChange gets the
// item as sender, not the list.
void CFileList::select(CFileItem* item) {
    clearSelection();
    item->setMarked(true);
    selected = item;
    int pos = hScroll->position;
    if (item->x < pos) {
        // The first column starts at x 2, so a small x scrolls fully back and shows the margin.
        scrollTo(item->x <= 7 ? 0 : item->x);
        repaint();
    } else if (item->x + item->width - pos > rows->width) {
        // Brings the right edge just into view: x 298 and width 100 in 300 pixels of rows scroll
        // to 98.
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
    // A right press only selects; the menu comes with the release in rowsMouseUp.
    if (!(buttons & mouseLeft)) return;
    if ((buttons & mouseDouble) && onActivate) onActivate->fire(c);
    else if (onChange) onChange->fire(c);
}

void CFileList::rowsMouseUp(CControl* sender, int, int, int buttons) {
    if (!(buttons & mouseRight) || !window) return;
    if (window->focused != this) window->setFocusedChild(this);
    // A click beside the items drops the selection, while one on an item keeps it.
    if (sender == this || sender == rows) {
        clearSelection();
        repaint();
    }
    CMenu* menu = new CMenu(window->app, window);
    menu->deleteOnClose = true;
    menu->addItem(menuItemNormal, "New folder", new CDelegate(this, &CFileList::newFolderChosen));
    CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    // Cleared before the menu runs, so only a choice made in this menu counts.
    newFolderAsked = false;
    menu->showPopup();  // deletes the menu when it closes
    // Asked after the menu's loop, so no dialog runs inside it.
    if (newFolderAsked) newFolder();
}

void CFileList::newFolder() {
    newFolderAsked = false;
    CStr made = createFolderDialog(window, shownFolder, "New folder", "");
    // An empty path means no folder was made, and the list stays as it is.
    if (!made.isEmpty() && owner) owner->fillList(made, true);
}

bool CFileList::rowsWheel(CControl*, int, int, int, int delta, int) {
    scrollTo(hScroll->position - delta);
    hScroll->repaint();
    rows->repaint();
    return true;
}

void CFileList::scrolled(CControl*) {
    // The bar has already moved here, so only the rows need to follow.
    rows->scrollX = hScroll->position;
    if (window && window->canvas) arrangeItems(window->canvas);
    rows->repaint();
}

bool CFileList::keyDown(int key, int modifiers) {
    int n = itemCount();
    // With 6 rows and 20 entries, index 8 goes to 14 with Right, 2 with Left, 6 with Page Up and
    // 11 with Page Down, the top and bottom of its column.
    int k = columnLength();
    int i = selected ? selected->index : -1;
    int target;
    switch (key) {
        case keyHome: target = 0; break;
        case keyEnd: target = n - 1; break;
        // The :: picks the key code, since the method of the same name hides it here.
        case ::keyDown: target = i < 0 ? 0 : i + 1; break;
        case ::keyUp: target = i < 0 ? n - 1 : i - 1; break;
        case keyRight: target = i < 0 ? -1 : minInt(i + k, n - 1); break;
        case keyLeft: target = i < 0 ? -1 : i - k; break;
        case keyPageUp: target = i < 0 ? -1 : i - i % k; break;
        case keyPageDown: target = i < 0 ? -1 : minInt(i + k - i % k - 1, n - 1); break;
        default: return CPanel::keyDown(key, modifiers);
    }
    // A target before the first or after the last entry gives no item, and the selection stays.
    if (CFileItem* item = itemAt(target)) {
        select(item);
        repaint();
    }
    // Reported as used even when nothing moved.
    return true;
}
