#include "framework/gui/dock_window.h"

#include "framework/gui/key_codes.h"

CDockPage::CDockPage(CWindow* o) : owner(o) { name = "Untitled"; }

CDockWindow::CDockWindow(CWindow* owner, int x, int y, int w, int h)
    : CWindow(owner ? owner->app : nullptr, owner, windowChild | windowNoFrame | windowDockFrame, "", x, y, w, h),
      pages(new CList), dockedWindows(new CList) {}

CDockWindow::~CDockWindow() {
    // Hiding the frame moves the focus, and a docked window that loses it
    // reaches back to its frame (bringToFront walks dockedWindows): that has
    // to happen while the frame is whole. After that no window counts as
    // docked here, so nothing reaches the lists once they are gone.
    close();
    flags &= ~windowDockFrame;
    if (window && window->dockFrame == this) window->dockFrame = nullptr;
    activeWindow = nullptr;
    delete shellDelegate;
    shellDelegate = nullptr;
    delete dockedWindows;
    dockedWindows = nullptr;
    clearPages();
    delete pages;
    pages = nullptr;
}

bool CDockWindow::keyDown(int key, int modifiers) {
    if (!activeWindow) return false;
    if (key == keyTab && modifiers == 0) {
        CWindow* last = static_cast<CWindow*>(dockedWindows->last());
        if (last) last->bringToFront(false);
        return true;
    }
    return activeWindow->keyDown(key, modifiers);
}

bool CDockWindow::keyUp(int key, int modifiers) { return activeWindow ? activeWindow->keyUp(key, modifiers) : false; }

void CDockWindow::changed() {
    if (!suspendChanges && onChange) onChange->fire(this);
}

void CDockWindow::onDockMenu(CWindow* w, CControl* item) { dockCommand(w, item->tag); }

void CDockWindow::clearPages() {
    pages->clear();
    currentPage = 0;
}
