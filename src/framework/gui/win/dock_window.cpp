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

// The active window hands its keys to its frame first: a key that comes
// back from it while it is being passed on stays with the window.
bool CDockWindow::keyDown(int key, int modifiers) {
    if (!activeWindow || passingKey) return false;
    if (key == keyTab && modifiers == 0) {
        CWindow* last = static_cast<CWindow*>(dockedWindows->last());
        if (last) last->bringToFront(false);
        return true;
    }
    passingKey = true;
    const bool used = activeWindow->keyDown(key, modifiers);
    passingKey = false;
    return used;
}

bool CDockWindow::keyUp(int key, int modifiers) {
    if (!activeWindow || passingKey) return false;
    passingKey = true;
    const bool used = activeWindow->keyUp(key, modifiers);
    passingKey = false;
    return used;
}

void CDockWindow::changed() {
    if (!suspendChanges && onChange) onChange->fire(this);
}

void CDockWindow::onDockMenu(CWindow* w, CControl* item) { dockCommand(w, item->tag); }

void CDockWindow::clearPages() {
    pages->clear();
    currentPage = 0;
}
