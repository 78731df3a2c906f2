#include "framework/gui/dock_window.h"

#include "framework/gui/key_codes.h"

CDockPage::CDockPage(CWindow* o) : owner(o) { name = "Untitled"; }

CDockWindow::CDockWindow(CWindow* owner, int x, int y, int w, int h)
    : CWindow(owner ? owner->app : nullptr, owner, windowChild | windowNoFrame | windowDockFrame, "", x, y, w, h),
      pages(new CList), dockedWindows(new CList) {}

CDockWindow::~CDockWindow() {
    delete shellDelegate;
    delete dockedWindows;
    clearPages();
    delete pages;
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
