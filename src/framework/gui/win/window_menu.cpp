// The window menu of a right click on a caption bar: maximise or restore,
// the "Dock" sub-menu and "Close". What docking does is the page frame's.

#include "framework/gui/dock_window.h"
#include "framework/gui/window.h"

namespace {
enum { itemMaximize = 1, itemClose = 2, itemToolbar = 3 };
}  // namespace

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
            arrangeBars();
            resize();
            repaint();
            break;
        default: break;
    }
}

void CWindow::dockMenuCommand(CControl* item) {
    if (CDockWindow* target = dockTarget()) target->onDockMenu(this, item);
}

void CWindow::captionMouseUp(CControl* bar, int mx, int my, int bits) {}
