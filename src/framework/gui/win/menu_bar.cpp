/*
 * Paints a row of titles and tabs and drops one shared popup menu under the chosen title. The
 * popup is emptied and refilled by the title's builder callback at each opening, so pointers to
 * its items must not be kept. Items are placed during painting, because text widths need a canvas;
 * until then a new item is 0 wide and cannot be hit. menu->title marks the current title for
 * mouse, keys and painting. Tabs share the row but have no menu.
 */
#include "framework/gui/menu_bar.h"

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window_skin.h"

namespace {
const int kTitlePadding = 8;
const int kTitleGap = 4;
const int kTabGap = 3;
const int kButtonSize = 16;
}  // namespace

void CMenuBarItem::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    Color text;
    if (isTab) {
        CLookElement* e = tabSelected ? &lookMenuTabSel : &lookMenuTab;
        drawSkinItem(canvas, r, e, 0);
        text = e->textColor;
    } else {
        // The cast relies on titles being children of a CMenuBar, as addMenu() makes them.
        CMenuBar* bar = static_cast<CMenuBar*>(parent);
        if (bar && bar->isCurrent(this)) {
            drawSkinItem(canvas, r, &lookMenuBarSel, 0);
            text = lookMenuBarSel.textColor;
        } else {
            text = lookMenuBar.textColor;
        }
    }
    canvas->drawText(text, caption, r, 0);
}

CMenuBar::CMenuBar(CWindow* w) : CPanel(w), items(new CList) {
    firstX = frameWidth;
    menu = new CMenu(w ? w->app : nullptr, w);
    // The first bar made for a window becomes its menuBar; a later one does not replace it.
    if (w && !w->menuBar) w->menuBar = this;
}

CMenuBar::~CMenuBar() {
    // Clears the window's pointer just when it names this bar, so another bar stays registered.
    if (window && window->menuBar == this) window->menuBar = nullptr;
    delete menu;
    delete items;
}

// menu->title outlives the loss of focus, so the focus test is what ends the highlight.
bool CMenuBar::isCurrent(const CMenuBarItem* item) const {
    return menu->title == item && window && window->focused == this;
}

CMenuBarItem* CMenuBar::itemAt(int index) const {
    return index >= 0 && index < items->count ? static_cast<CMenuBarItem*>(items->getAt(index)) : nullptr;
}

// The builder is stored as onChange and later fired with the popup as its sender, not with this
// item.
CMenuBarItem* CMenuBar::addMenu(const CStr& text, CDelegate* builder, int32_t tag) {
    CMenuBarItem* item = new CMenuBarItem(window);
    item->name = text;
    item->caption = text;
    item->onChange = builder;
    item->tag = tag;
    item->enabled = false;  // presses reach the bar
    item->setBounds(0, 0, 0, height);
    items->add(item);
    addChild(item);
    needsLayout = true;
    return item;
}

// Unlike a title, a tab is left enabled and gets its own mouse-up handler.
CMenuBarItem* CMenuBar::addTab(const CStr& text, CMouseDelegate* up, int32_t tag, bool selected) {
    CMenuBarItem* item = new CMenuBarItem(window);
    item->name = text;
    item->caption = text;
    item->isTab = 1;
    item->tabSelected = selected;
    item->onMouseUp = up;
    item->tag = tag;
    item->setBounds(0, 0, 0, height);
    items->add(item);
    addChild(item);
    needsLayout = true;
    return item;
}

// The buttons stay out of items, so layoutItems() does not move them. Button 2 sits at 20 from the
// right: margin 2, button 16, gap 2. Both start hidden.
void CMenuBar::addWindowButtons() {
    for (int kind = 1; kind <= 2; ++kind) {
        CCaptionButton* b = new CCaptionButton(window);
        b->buttonKind = kind;
        b->targetWindow = window;
        b->setBounds(0, 2, kButtonSize, kButtonSize);
        b->setAnchors(anchorRight, kind == 1 ? 2 : 20, 0);
        b->visible = false;
        addChild(b);
        (kind == 1 ? closeButton : restoreButton) = b;
    }
}

void CMenuBar::deleteChildren() {
    while (items->count > 0) items->removeAt(0);
    // These pointers and menu->title name controls that the base call below deletes, so they are
    // cleared first.
    closeButton = restoreButton = nullptr;
    menu->title = nullptr;
    CPanel::deleteChildren();
    needsLayout = true;
}

// Starting at 0 with titles 30 and 40 wide, the first spans 0 to 38 and the second starts at 42.
void CMenuBar::layoutItems(CCanvas* canvas) {
    int x = firstX;
    tabCount = 0;
    CMenuBarItem* prev = nullptr;
    for (int i = 0; i < items->count; ++i) {
        CMenuBarItem* it = itemAt(i);
        if (prev) {
            // Tabs touch, or stand 3 apart when the tab element has separators.
            if (prev->isTab && it->isTab) x += lookMenuTabs.separator == 1 ? kTabGap : 0;
            else x += kTitleGap;
        }
        it->setBounds(x, 0, canvas->textWidth(it->caption) + kTitlePadding, height);
        x += it->width;
        if (it->isTab) {
            // tabRect runs from the first tab to the last, one pixel wider at each end. It means
            // nothing while tabCount is 0, so painting tests that first.
            if (tabCount == 0) tabRect.left = it->x - 1;
            tabRect.right = it->x + it->width + 1;
            ++tabCount;
        }
        prev = it;
    }
    tabRect.top = 0;
    tabRect.bottom = height;
    needsLayout = false;
}

void CMenuBar::paint(CCanvas* canvas, CRect r) {
    if (onPaint) {
        onPaint->fire(this, canvas, r);
        return;
    }
    if (needsLayout) layoutItems(canvas);
    paintMenuBarBackground(canvas, r);
}

void CMenuBar::paintMenuBarBackground(CCanvas* canvas, CRect r) {
    // A skin without a fill would let old pixels show through, so the window color goes down
    // first.
    if (lookMenuBar.fill == lookFillNone) canvas->fillRect(windowFillColor(), r);
    drawSkinItem(canvas, r, &lookMenuBar, 0);
    paintMenuBarItems(canvas, r);
}

void CMenuBar::paintMenuBarItems(CCanvas* canvas, CRect r) {
    CRect tabs = makeRect(r.left + tabRect.left, r.top, r.left + tabRect.right, r.bottom);
    // Fill and frame are drawn in two passes, with the children between them: the fill lies under
    // the tabs, the frame over them.
    if (tabCount > 0) drawSkinItem(canvas, tabs, &lookMenuTabs, skinNoFrame);
    paintChildren(canvas, r, canvas->originX, canvas->originY);
    if (tabCount > 0) drawSkinItem(canvas, tabs, &lookMenuTabs, skinNoFill);
    if (lookMenuBar.separator == 1) {
        canvas->setPenColor(lookMenuBar.separatorColor);
        int inset = lookMenuBar.separatorWidth;
        for (int i = 0; i + 1 < items->count; ++i) {
            CMenuBarItem* a = itemAt(i);
            CMenuBarItem* b = itemAt(i + 1);
            if (a->isTab || b->isTab) continue;
            // Lands inside the 4-pixel gap between two titles; a pair that includes a tab gets no
            // line.
            int lx = r.left + a->x + a->width + 1;
            canvas->line(lx, r.top + inset, lx, r.bottom - inset);
        }
    }
}

// Finds tabs as well as titles, so callers have to test isTab.
CMenuBarItem* CMenuBar::titleAt(int px, int py) {
    for (int i = 0; i < items->count; ++i) {
        CMenuBarItem* it = itemAt(i);
        if (it->visible && px >= it->x && px < it->x + it->width && py >= it->y && py < it->y + it->height) return it;
    }
    return nullptr;
}

void CMenuBar::mouseDown(int px, int py, int buttons) {
    lastMouseX = px;
    lastMouseY = py;
    CMenuBarItem* it = titleAt(px, py);
    // -1 opens the menu with nothing selected, while the keys pass 0 to start on the first item.
    if (it && !it->isTab) openMenu(it, -1);
}

void CMenuBar::mouseMove(int px, int py, int buttons) {
    // Hovering matters only while the menu is open, when it slides to the title under the pointer.
    if (!menu->visible || (px == lastMouseX && py == lastMouseY)) return;
    lastMouseX = px;
    lastMouseY = py;
    CMenuBarItem* it = titleAt(px, py);
    if (!it || it->isTab || it == menu->title) return;
    menu->title = it;
    repaint();
    openMenu(it, -1);
}

void CMenuBar::openMenu(CMenuBarItem* item, int selection) {
    if (!item || !window) return;
    CApp* app = window->app;
    // Runs before clearItems(), which deletes the items together with any sub-menu still open.
    if (app) app->closePopups(menu);
    menu->clearItems();
    // Set before the builder fires, so one builder can serve several titles and tell them apart by
    // tag.
    menu->tag = item->tag;
    if (item->onChange) item->onChange->fire(menu);
    else menu->addItem(menuItemNormal, "Empty", nullptr);
    menu->title = item;
    window->setCapture(false);
    if (window->focused != this) window->setFocusedChild(this);
    repaint();
    CPoint wp = window->getPosition(false);
    CPoint o = window->controlOrigin(this);
    // The popup's corner goes to the title's left edge, directly below the bar.
    CPoint at = window->nativeFrameOffset(makePoint(wp.x + o.x + item->x, wp.y + o.y + height));
    menu->move(at.x, at.y);
    if (selection >= 0) menu->selectItem(selection, -1, true, false);
    menu->showPopup();
    // With no popup open once showPopup() returns, the bar gives up the focus, and isCurrent()
    // then ends the highlight.
    if (app && app->popups->count == 0 && window->focused == this) window->setFocusedChild(nullptr);
}

bool CMenuBar::keyDown(int key, int modifiers) {
    int index = items->indexOf(menu->title);
    switch (key) {
        case keyEscape:
            if (window) window->setFocusedChild(nullptr);
            return true;
        case keyReturn:
        case ::keyDown:
            if (!menu->visible && menu->title) openMenu(static_cast<CMenuBarItem*>(menu->title), 0);
            return true;
        case keyLeft:
        case keyRight: {
            // Tabs have no menu: the step passes over them to the next title.
            int n = items->count;
            CMenuBarItem* it = nullptr;
            int next = index < 0 ? 0 : index;
            // At most n steps, so a bar holding nothing but tabs ends with null, and an empty bar
            // never reaches the division by n.
            for (int tries = 0; tries < n && !it; ++tries) {
                // Wraps at both ends: with 3 items, Left from 0 gives (0 + 2) % 3 = 2 and Right
                // from 2 gives 0.
                next = (next + (key == keyLeft ? n - 1 : 1)) % n;
                if (!itemAt(next)->isTab) it = itemAt(next);
            }
            if (!it) return true;
            menu->title = it;
            // With the menu closed only the highlight moves; Return or Down then opens it.
            if (menu->visible) openMenu(it, 0);
            else repaint();
            return true;
        }
        default:
            return false;
    }
}
