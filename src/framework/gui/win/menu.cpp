/*
 * Builds, sizes, paints and drives popup menus and the menus nested in them. show() sets the items
 * out in columns and fits the window to them, adding scroll arrows when they are taller than the
 * work area. Item positions are kept unscrolled, so mouse code adds client->scrollY and code that
 * places things on screen subtracts it. Pointer moves, wheel turns and arrow keys change the
 * selection through selectItem(), and activate() or openSubMenu() then acts on it. Delayed
 * sub-menu opening and held scroll arrows share timer(), which tells them apart by
 * scrollDirection.
 */
#include "framework/gui/menu.h"

#include <initializer_list>

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"

namespace {

const int32_t kMenuFlags = windowNoActivate | windowEscapeCloses;
const int kMinColumnWidth = 64;
const int kItemPadding = 44;  // text inset 20 plus room on the right
const int kSubMenuExtra = 16;
const int kSeparatorHeight = 8;
// show() asks for no more texts than this per item, so a wider choice further down does not widen
// the column.
const int kMaxMeasuredChoices = 16;
const int kArrowHeight = 16;
// Two arrows of 16 pixels, each with a 1-pixel gap: the height the client loses when the menu
// scrolls.
const int kScrollExtra = 34;
const int kTextX = 20;
const int kShade = 16;
const int kCheckBoxWidth = 16;
const int kPointerInset = 8;
const int kSubMenuGap = 3;
const int kKeyGap = 24;    // between an item's text and its key
const int kKeyRight = 8;   // the key's inset from the item's right end
// Lies far outside real pointer positions, so the next move differs from it.
const int kNoMousePosition = -0x7fffffff;

// An item with 5 choices is one item 5 rows high, and its lines are told apart by selectedColumn.
int itemHeight(const CMenuItem* item) {
    if (item->itemKind == menuItemSeparator) return kSeparatorHeight;
    if (item->itemKind == menuItemChoices) return CMenu::rowHeight * item->choiceCount;
    return CMenu::rowHeight;
}

// A negative choice means an ordinary item, which brings its own text. For a choice line the text
// starts empty and onItemPaint has to supply it.
CMenuItemPaint paintRecord(CMenuItem* item, CCanvas* canvas, CRect r, int choice) {
    CMenuItemPaint p = {true, item, canvas, r, item->checkMark, CStr(), choice};
    if (choice < 0) p.text = item->text;
    return p;
}

}  // namespace

CMenuItem::~CMenuItem() {
    // The item owns its sub-menu, so deleting an item takes the whole branch below it along.
    delete subMenu;
    delete onItemPaint;
}

void paintMenuBackground(CCanvas* canvas, CRect r) { drawSkinItem(canvas, r, &lookMenu, 0); }

// Without a canvas a text counts as 0 wide, leaving show() with the paddings and the minimum
// column width.
int menuTextWidth(CWindow* menu, const CStr& text) { return menu->canvas ? menu->canvas->textWidth(text) : 0; }

CMenu::CMenu(CApp* a, CWindow* owner) : CWindow(a, owner, kMenuFlags, "", 0, 0, 100, 100), items(new CList) {
    flags |= windowKeysToOwner;
    onKeyDown = new CKeyDelegate(this, &CMenu::keyHandler);
    onWheel = new CWheelDelegate(this, &CMenu::wheelHandler);
    onPaint = new CPaintDelegate(this, &CMenu::paintBackground);
    client->onMouseMove = new CMouseDelegate(this, &CMenu::clientMouseMove);
    client->onMouseUp = new CMouseDelegate(this, &CMenu::clientMouseUp);
}

CMenu::~CMenu() {
    // Stopped first, so that no tick reaches a menu that is being destroyed.
    if (app) app->stopTimer(this);
    // Frees the list alone; the items in it are also children of client.
    delete items;
    items = nullptr;
}

// A menu counts as nested when its owner carries windowNoActivate, a flag the constructor gives
// every CMenu. selectItem() casts the owner to CMenu on this answer, so another kind of window
// that owns menus must not carry the flag.
bool CMenu::isSubMenu() const {
    CWindow* owner = window;
    return owner && (owner->flags & windowNoActivate);
}

// Gives null for -1, so selected can be passed in without a test.
CMenuItem* CMenu::itemAt(int index) const {
    return index >= 0 && index < items->count ? static_cast<CMenuItem*>(items->getAt(index)) : nullptr;
}

// Each item goes into two lists: items gives it its index, client makes it a child control. It has
// no position or size until show() runs, and onClick is stored as onChange, which activate()
// fires.
CMenuItem* CMenu::addItem(int kind, const CStr& text, CDelegate* onClick) {
    CMenuItem* item = new CMenuItem(this);
    item->itemKind = kind;
    item->text = text;
    item->name = text;
    item->onChange = onClick;
    item->onPaint = new CPaintDelegate(this, &CMenu::paintItem);
    items->add(item);
    client->addChild(item);
    return item;
}

CMenu* CMenu::addSubMenu(const CStr& text) {
    CMenuItem* item = addItem(menuItemSubMenu, text, nullptr);
    item->subMenu = new CMenu(app, this);
    return item->subMenu;
}

// The list is emptied before the client deletes the controls, so it is not left pointing at
// deleted items. Item and sub-menu pointers handed out earlier end here.
void CMenu::clearItems() {
    while (items->count > 0) items->removeAt(0);
    client->deleteChildren();
    selected = -1;
    selectedColumn = -1;
    client->scrollY = 0;
}

void CMenu::show(bool activate) {
    int total = kMinColumnWidth, columnWidth = kMinColumnWidth, columnX = 0, y = 0, h = rowHeight;
    int columnStart = 0;
    // A column's width is known once its last item is measured. All its items then get that width,
    // so highlight and hit test span the whole column.
    auto closeColumn = [&](int end) {
        for (int i = columnStart; i < end; ++i) itemAt(i)->width = columnWidth;
    };
    for (int i = 0; i < items->count; ++i) {
        CMenuItem* item = itemAt(i);
        // The finished column must be closed before columnWidth is reset. After a first column 100
        // wide, the next one starts at x 100, y 0.
        if (item->newColumn) {
            closeColumn(i);
            columnStart = i;
            columnX += columnWidth;
            y = 0;
            columnWidth = kMinColumnWidth;
        }
        item->x = columnX;
        item->y = y;
        item->height = itemHeight(item);
        y += item->height;
        int w;
        if (item->itemKind == menuItemChoices) {
            w = 0;
            for (int c = 0; c < item->choiceCount && c < kMaxMeasuredChoices; ++c) {
                // Fired here to learn the text and not to draw, so the handler must cope with an
                // empty rectangle.
                CMenuItemPaint p = paintRecord(item, canvas, makeRect(0, 0, 0, 0), c);
                if (item->onItemPaint) item->onItemPaint->fire(&p);
                w = maxInt(w, menuTextWidth(this, p.text) + kItemPadding);
            }
        } else if (item->itemKind == menuItemSeparator) {
            w = menuTextWidth(this, "") + kItemPadding;
        } else {
            // A text 60 wide needs 60 + 44 = 104. With a key 40 wide the sum below becomes 104 +
            // 40 + 24 - 44 + 20 + 8 = 152: left inset 20, text 60, gap 24, key 40, right inset 8.
            w = menuTextWidth(this, item->text) + kItemPadding;
            if (item->itemKind == menuItemSubMenu) w += kSubMenuExtra;
            // Room for the key, so that text and key never meet.
            if (item->itemKind == menuItemNormal && !item->shortcutText.isEmpty())
                w += menuTextWidth(this, item->shortcutText) + kKeyGap - kItemPadding + kTextX + kKeyRight;
        }
        columnWidth = maxInt(columnWidth, w);
        total = maxInt(total, columnX + w);
        h = maxInt(h, y);
    }
    // No later item closes the last column, so it is done here.
    closeColumn(items->count);
    // Taken before h may be cut down, so it is the height of the full content.
    nextY = h;

    const int fw = frameWidth;
    CRect work = getWorkArea();
    int workHeight = work.bottom - work.top;
    // The arrows are made anew on each call. Each old one leaves children before it is deleted, so
    // the list keeps no pointer to it.
    for (CButton* arrow : {upArrow, downArrow}) {
        if (!arrow) continue;
        children->remove(arrow);
        delete arrow;
    }
    upArrow = downArrow = nullptr;
    scrollRange = 0;
    // A menu taller than the work area gets the work area's height; the
    // range lets the last row reach the client's bottom above the arrows.
    if (workHeight < h) {
        // Content 1000 high in a work area of 800 gives a range of 234. The client is then 800 -
        // 34 = 766 high, and at full scroll it shows 234 to 1000.
        scrollRange = h - workHeight + kScrollExtra;
        h = workHeight;
        client->setBounds(fw, fw + kArrowHeight + 1, 0, 0);
        client->setAnchors(anchorStretch, fw, fw + kArrowHeight + 1);
        int tags[2] = {::arrowUp, ::arrowDown};
        for (int t : tags) {
            CButton* b = new CButton(this);
            b->tag = t;
            b->onPaint = new CPaintDelegate(this, &CMenu::paintArrow);
            b->onMouseDown = new CMouseDelegate(this, &CMenu::scrollArrowPressed);
            b->onMouseUp = new CMouseDelegate(this, &CMenu::scrollArrowReleased);
            b->setBounds(fw, fw, total, kArrowHeight);
            if (t == ::arrowDown) b->setAnchors(anchorBottom, 0, fw);
            // The arrows go on the window and not on client, so they stay put while the items
            // scroll.
            CPanel::addChild(b);
            (t == ::arrowUp ? upArrow : downArrow) = b;
        }
    } else {
        client->setBounds(fw, fw, 0, 0);
        client->setAnchors(anchorStretch, fw, fw);
        client->scrollY = 0;
    }
    int mw = total + 2 * fw, mh = h + 2 * fw;
    setSize(mw, mh);
    // Keep it on screen: a sub-menu that would cross the right edge opens
    // to the left of its parent, any other menu moves onto the work area's
    // right edge; one that would cross the bottom moves up onto it.
    CPoint pos = getPosition(false);
    int nx = pos.x, ny = pos.y;
    // A menu that starts beyond the right edge is left where it is.
    if (nx < work.right && nx + mw > work.right) {
        CWindow* owner = window;
        // Mirrors the 3-pixel overlap. With a frame of 3, a parent at 500 that is 206 wide puts
        // the sub-menu at 703. If that is 150 wide, it moves to 703 + 6 - 206 - 150 = 353 and ends
        // at 503, 3 pixels over the parent's left edge.
        if (isSubMenu()) nx = nx + 6 - owner->getSize().x - mw;
        else nx = work.right - mw;
    }
    if (ny + mh > work.bottom) ny = work.bottom - mh;
    if (nx != pos.x || ny != pos.y) move(nx, ny);
    flags |= windowNoActivate;
    resize();
    if (visible) repaint();
    else CWindow::show(activate);
}

void CMenu::close() {
    // A delay still running would otherwise open a sub-menu for a closed menu.
    if (app) app->stopTimer(this);
    pressed = nullptr;
    focused = nullptr;
    selected = -1;
    // Shown again under a pointer that rests where it was, the first move
    // there must select again.
    lastMouseX = lastMouseY = kNoMousePosition;
    scrollDirection = 0;
    CWindow::close();
}

// A separator or an index out of range clears the selection. column is the line within a choices
// item and -1 for other kinds. startDelay arms the timer that later opens or closes sub-menus.
void CMenu::selectItem(int index, int column, bool scrollIntoView, bool startDelay) {
    CMenuItem* item = itemAt(index);
    if (!item || item->itemKind == menuItemSeparator) {
        index = -1;
        item = nullptr;
    }
    // Leaving here also keeps the delay running, so small moves within one item do not restart it.
    if (index == selected && column == selectedColumn) return;
    selected = index;
    selectedColumn = column;
    // Scrolls no further than needed: a line above the view lands on its top edge, one below on
    // its bottom edge.
    if (item && scrollIntoView && scrollRange > 0) {
        int top = item->y + (item->itemKind == menuItemChoices ? rowHeight * maxInt(column, 0) : 0);
        if (top < client->scrollY) client->scrollY = top;
        else if (top + rowHeight > client->scrollY + client->height) client->scrollY = top - client->height + rowHeight;
    }
    // Selecting in a sub-menu also selects the item that opened it. The owner's timer is stopped
    // because its tick would act on the owner's selection while this menu is in use. The call
    // climbs on through nested owners whose selection changes.
    if (item && isSubMenu()) {
        CMenu* owner = static_cast<CMenu*>(window);
        if (app) app->stopTimer(owner);
        for (int i = 0; i < owner->items->count; ++i)
            if (owner->itemAt(i)->subMenu == this) owner->selectItem(i, -1, true, false);
    }
    repaint();
    if (item && startDelay && app) app->startTimer(this, subMenuDelay, false);
}

// Steps through the lines of a choices item before leaving it, skips separators and stops at
// either end without wrapping.
void CMenu::moveSelection(int step, bool startDelay) {
    CMenuItem* cur = itemAt(selected);
    if (step < 0) {
        if (cur && cur->itemKind == menuItemChoices && selectedColumn > 0) {
            selectItem(selected, selectedColumn - 1, true, startDelay);
            return;
        }
        // From item 0 the start is clamped back to 0, and the test for i == selected then keeps
        // the selection as it is.
        for (int i = maxInt(selected + step, 0); i >= 0; --i) {
            CMenuItem* it = itemAt(i);
            if (!it || it->itemKind == menuItemSeparator || i == selected) continue;
            selectItem(i, it->itemKind == menuItemChoices ? it->choiceCount - 1 : -1, true, startDelay);
            return;
        }
        return;
    }
    if (cur && cur->itemKind == menuItemChoices && selectedColumn < cur->choiceCount - 1) {
        selectItem(selected, selectedColumn + 1, true, startDelay);
        return;
    }
    int last = items->count - 1;
    // Also covers an empty menu, where last and selected are both -1.
    if (selected >= last) return;
    for (int i = minInt(selected + step, last); i <= last; ++i) {
        CMenuItem* it = itemAt(i);
        if (!it || it->itemKind == menuItemSeparator) continue;
        selectItem(i, it->itemKind == menuItemChoices ? 0 : -1, true, startDelay);
        return;
    }
}

void CMenu::selectFirst() {
    // With -1 the step of 1 lands on index 0, the first candidate. No delay is started, so a
    // caller that wants one starts it.
    selected = -1;
    selectedColumn = -1;
    moveSelection(1, false);
}

void CMenu::selectLast() {
    for (int i = items->count - 1; i >= 0; --i) {
        CMenuItem* it = itemAt(i);
        if (it->itemKind == menuItemSeparator) continue;
        selectItem(i, it->itemKind == menuItemChoices ? it->choiceCount - 1 : -1, true, true);
        return;
    }
}

// closeAll closes the popups before the handler runs, and nothing here touches the menu
// afterwards. Otherwise the check mark flips and the menu stays open, so the handler must leave it
// alive for the repaint.
void CMenu::activate(CMenuItem* item, bool closeAll) {
    if (!item || item->itemKind == menuItemSeparator) return;
    if (item->itemKind == menuItemSubMenu) {
        openSubMenu(item);
        return;
    }
    // The handler gets the item as its sender and can read the chosen line from tag.
    if (item->itemKind == menuItemChoices) item->tag = selectedColumn;
    if (closeAll) {
        if (app) app->closePopups(nullptr);
    } else {
        item->checkMark = !item->checkMark;
    }
    if (item->onChange) item->onChange->fire(item);
    if (!closeAll) repaint();
}

void CMenu::openSubMenu(CMenuItem* item) {
    CMenu* sub = item ? item->subMenu : nullptr;
    if (!sub) return;
    CPoint p = getPosition(false);
    // A menu at y 100 with its client at 3, scrolled by 50, puts the sub-menu of an item at y 200
    // at 100 + 3 + 200 - 50 - 3 = 250.
    sub->move(p.x + item->x + item->width + kSubMenuGap, p.y + client->y + item->y - client->scrollY - kSubMenuGap);
    sub->showPopup();
}

void CMenu::timer() {
    // While an arrow is held, each tick scrolls one row and leaves the popups alone.
    if (scrollDirection == ::arrowUp || scrollDirection == ::arrowDown) {
        int y = client->scrollY + (scrollDirection == ::arrowUp ? -rowHeight : rowHeight);
        client->scrollY = clampInt(y, 0, scrollRange);
        repaint();
        return;
    }
    // Has to come before openSubMenu(), or it could close the popup just opened.
    if (app) app->closePopups(this);
    CMenuItem* item = itemAt(selected);
    if (item && item->itemKind == menuItemSubMenu) openSubMenu(item);
}

void CMenu::clientMouseMove(CControl* sender, int mx, int my, int buttons) {
    my += client->scrollY;
    // A repeat of the last position is dropped, so a resting pointer does not undo a selection
    // made by keys. Because my includes the scroll offset, scrolling the menu under the pointer
    // counts as a move.
    if (mx == lastMouseX && my == lastMouseY) return;
    lastMouseX = mx;
    lastMouseY = my;
    for (int i = 0; i < items->count; ++i) {
        CMenuItem* it = itemAt(i);
        if (mx >= it->x && mx < it->x + it->width && my >= it->y && my < it->y + it->height) {
            // A pointer in the third line gives column 2. Hovering does not scroll, so a
            // half-visible line stays under the pointer.
            selectItem(i, it->itemKind == menuItemChoices ? (my - it->y) / rowHeight : -1, false, true);
            return;
        }
    }
    selectItem(-1, -1, false, true);
}

void CMenu::clientMouseUp(CControl* sender, int mx, int my, int buttons) {
    if (!(buttons & mouseLeft)) return;
    my += client->scrollY;
    // The release must fall inside the selected item; where the button went down does not matter.
    CMenuItem* it = itemAt(selected);
    if (!it || mx < it->x || mx >= it->x + it->width || my < it->y || my >= it->y + it->height) return;
    // On an item with a check box, a release in its left 16 pixels flips the mark and keeps the
    // menu open.
    activate(it, !(it->checkBox && mx - it->x <= kCheckBoxWidth));
}

bool CMenu::wheelHandler(CControl* sender, int mx, int my, int modifiers, int delta, int extra) {
    if (delta == 0) return true;
    // The wheel moves the selection by one step per event, whatever the size of delta, and the
    // pointer is then brought along.
    moveSelection(delta > 0 ? -1 : 1, true);
    CMenuItem* it = itemAt(selected);
    if (it) {
        CPoint p = getPosition(false);
        int line = it->itemKind == menuItemChoices ? rowHeight * maxInt(selectedColumn, 0) : 0;
        int sx = p.x + client->x + it->x + kPointerInset;
        int sy = p.y + client->y + it->y + line - client->scrollY + kPointerInset;
        // Hovering there keeps the selection.
        lastMouseX = it->x + kPointerInset;
        // Kept in the unscrolled coordinates clientMouseMove() compares and set before the pointer
        // moves, so a move reported there is ignored.
        lastMouseY = it->y + line + kPointerInset;
        setCursorPosition(sx, sy);
    }
    return true;
}

// Left and Right return false where this menu has no use for them. CMenuBar::keyDown() treats the
// same keys as a step to a neighbouring title.
bool CMenu::keyHandler(CControl* sender, int* keyPtr, int modifiers) {
    int key = *keyPtr;
    CMenuItem* cur = itemAt(selected);
    switch (key) {
        case ' ':
            if (cur && (cur->itemKind == menuItemNormal || cur->itemKind == menuItemChoices))
                activate(cur, !cur->checkBox);
            return true;
        case keyReturn:
            if (cur && cur->itemKind == menuItemSubMenu) {
                openSubMenu(cur);
                cur->subMenu->selectFirst();
            } else if (cur) {
                activate(cur, true);
            }
            return true;
        case ::keyUp:
            // With nothing selected, Up starts from the bottom.
            if (selected < 0) selectLast();
            else moveSelection(-1, true);
            return true;
        case ::keyDown:
            moveSelection(1, true);
            return true;
        case keyHome:
            selectFirst();
            // selectFirst() starts no delay, so Home does it here for a first item that has a
            // sub-menu.
            if (selected >= 0) app->startTimer(this, subMenuDelay, false);
            return true;
        case keyEnd:
            selectLast();
            return true;
        case keyRight:
            if (cur && cur->itemKind == menuItemSubMenu && cur->subMenu && !cur->subMenu->visible) {
                openSubMenu(cur);
                cur->subMenu->selectFirst();
                return true;
            }
            return false;
        case keyLeft:
            if (isSubMenu()) {
                close();
                return true;
            }
            return false;
        default:
            return false;
    }
}

void CMenu::paintArrow(CControl* sender, CCanvas* canvas, CRect r) {
    paintMenuBackground(canvas, r);
    // Turns gray at the end of the range, where timer() clamps scrollY and nothing moves.
    bool canScroll = sender->tag == ::arrowUp ? client->scrollY > 0 : client->scrollY < scrollRange;
    drawArrow(canvas, canScroll ? colorWhite : colorGray, r, sender->tag, 3);
}

void CMenu::scrollArrowPressed(CControl* sender, int mx, int my, int buttons) {
    // Set before the timer starts, so that its tick scrolls instead of opening a sub-menu.
    scrollDirection = sender->tag;
    if (app) app->startTimer(this, scrollPeriod, true);
}

void CMenu::scrollArrowReleased(CControl* sender, int mx, int my, int buttons) {
    scrollDirection = 0;
    if (app) app->stopTimer(this);
}

void CMenu::paintItem(CControl* sender, CCanvas* canvas, CRect r) {
    CMenuItem* item = static_cast<CMenuItem*>(sender);
    int index = items->indexOf(item);
    // Only lines inside the client's visible height are painted.
    int visibleTop = client->scrollY, visibleBottom = client->scrollY + client->height;
    if (item->itemKind == menuItemSeparator) {
        // A darker line with a lighter one below it looks like a groove; in a height of 8 they
        // fall on rows 4 and 5.
        int my = r.top + item->height / 2;
        canvas->setPenColor(brightenColor(lookMenu.fillColor, -kShade));
        canvas->line(r.left + 4, my, r.left + item->width - 4, my);
        canvas->setPenColor(brightenColor(lookMenu.fillColor, kShade));
        canvas->line(r.left + 4, my + 1, r.left + item->width - 4, my + 1);
        return;
    }
    int lines = item->itemKind == menuItemChoices ? item->choiceCount : 1;
    for (int line = 0; line < lines; ++line) {
        int lineTop = item->y + line * rowHeight;
        // A line that ends exactly at the top edge is skipped, while one showing a single pixel is
        // painted.
        if (lineTop + rowHeight <= visibleTop || lineTop >= visibleBottom) continue;
        CRect lr = makeRect(r.left, r.top + line * rowHeight, r.right, r.top + (line + 1) * rowHeight);
        bool sel = index == selected && (item->itemKind != menuItemChoices || line == selectedColumn);
        CLookElement* e = sel ? &lookMenuSel : &lookMenu;
        if (sel) drawSkinItem(canvas, lr, e, 0);
        CMenuItemPaint p = paintRecord(item, canvas, lr, item->itemKind == menuItemChoices ? line : -1);
        if (item->onItemPaint) {
            item->onItemPaint->fire(&p);
            // The handler may have changed the text and check mark in p, which are used below.
            // Clearing proceed drops the default drawing for normal items alone, and the selection
            // background is already down by then.
            if (!p.proceed && item->itemKind == menuItemNormal) continue;
        }
        canvas->drawText(e->textColor, p.text, makeRect(lr.left + kTextX, lr.top, lr.right, lr.bottom),
                         textLeft);
        if (item->itemKind == menuItemSubMenu)
            drawArrow(canvas, e->symbolColor, makeRect(lr.right - 16, lr.top, lr.right, lr.bottom), arrowRight, 3);
        if (item->checkBox)
            drawRoundFrame(canvas, e->symbolColor, makeRect(lr.left + 2, lr.top + 2, lr.left + 15, lr.bottom - 2));
        if (p.checkMark) drawCheckMark(canvas, e->textColor, makeRect(lr.left, lr.top, lr.left + 16, lr.top + 14));
    }
}

// Leaves proceed set, so paintItem() still draws the item's text after the key. Choice lines
// return early, which also covers the measuring calls from show().
void CMenu::paintItemKey(CMenuItemPaint* p) {
    CMenuItem* item = p ? p->item : nullptr;
    if (!item || p->choice >= 0 || item->shortcutText.isEmpty()) return;
    const CLookElement* e = items->indexOf(item) == selected ? &lookMenuSel : &lookMenu;
    const CRect r = p->rect;
    p->canvas->drawText(e->textColor, item->shortcutText, makeRect(r.left, r.top, r.right - kKeyRight, r.bottom),
                        textRight);
}

// The painter is added only where no onItemPaint exists; an item with its own handler keeps it.
// Later calls just change the text, which is read at paint time. item->window must be a CMenu, as
// it is for items made by addItem().
void setMenuItemKey(CMenuItem* item, const CStr& keyText) {
    if (!item) return;
    item->shortcutText = keyText;
    CMenu* menu = static_cast<CMenu*>(item->window);
    if (!keyText.isEmpty() && !item->onItemPaint && menu)
        item->onItemPaint = new CMenuItemPaintDelegate(menu, &CMenu::paintItemKey);
}
