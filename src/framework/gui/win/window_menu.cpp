// The window menu of a right click on a caption bar: maximise or restore,
// the "Dock" sub-menu and "Close". What docking does is the page frame's.

#include "framework/gui/dock_window.h"
#include "framework/gui/menu.h"
#include "framework/gui/mouse_rules.h"
#include "framework/gui/window.h"

namespace {
enum { itemMaximize = 1, itemClose = 2, itemToolbar = 3 };
}  // namespace

// The frame this window is docked in comes first; an undocked window gets its owner's dock frame,
// and null when it has no owner or the owner has no frame.
CDockWindow* CWindow::dockTarget() {
    if (CDockWindow* frame = getDockWindow(this)) return frame;
    CWindow* owner = window;
    return owner ? owner->dockFrame : nullptr;
}

void CWindow::windowMenuCommand(CControl* item) {
    switch (item->tag) {
        case itemMaximize:
            if (flags & windowMaximized) restore();
            else maximize();
            break;
        case itemClose: close(); break;
        case itemToolbar:
            if (!toolbar) break;
            toolbar->visible = !toolbar->visible;
            // arrangeBars reads toolbar->visible, so the flag has to flip before the client is
            // laid out again.
            arrangeBars();
            resize();
            repaint();
            break;
        default: break;
    }
}

void CWindow::dockMenuCommand(CControl* item) {
    // The target is looked up again at the click rather than kept from when the menu was built, so
    // a null here simply drops the command.
    if (CDockWindow* target = dockTarget()) target->onDockMenu(this, item);
}

void CWindow::captionMouseUp(CControl* bar, int mx, int my, int bits) {
    if (!(bits & mouseRight) || !app) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    if (flags & windowResizable) {
        CMenuItem* item = menu->addItem(menuItemNormal, (flags & windowMaximized) ? "Restore" : "Maximize",
                                        new CDelegate(this, &CWindow::windowMenuCommand));
        item->tag = itemMaximize;
    }
    CDockWindow* target = dockTarget();
    if ((flags & windowDockable) && window && target) {
        CMenu* dock = menu->addSubMenu("Dock");
        auto addDockItem = [&](CStr text, int command) {
            CMenuItem* item = dock->addItem(menuItemNormal, text, new CDelegate(this, &CWindow::dockMenuCommand));
            // Page entries carry their index as the tag, so with three pages they are 1 and 2. The
            // dock commands share this tag and must differ from every page index.
            item->tag = command;
        };
        if (getDockWindow(this)) addDockItem("Un-dock", dockUndock);
        addDockItem("New page", dockNewPage);
        if (target->pages->count >= 2) {
            dock->addItem(menuItemSeparator, "", nullptr);
            // Page 0 is the frame's base page and never offered.
            for (int i = 1; i < target->pages->count; ++i)
                addDockItem(static_cast<CDockPage*>(target->pages->getAt(i))->name, i);
        }
    }
    // Keeps a separator from standing first when neither the maximise item nor the sub-menu was
    // added.
    if (menu->items->count > 0) menu->addItem(menuItemSeparator, "", nullptr);
    CMenuItem* closeItem = menu->addItem(menuItemNormal, "Close", new CDelegate(this, &CWindow::windowMenuCommand));
    closeItem->tag = itemClose;
    // The menu is placed at the cursor's own position, since mx and my are relative to the bar.
    CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    // With deleteOnClose set the menu can be gone once this returns, so nothing may use it
    // afterwards.
    menu->showPopup();
}
