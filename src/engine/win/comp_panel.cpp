#include "engine/comp_panel.h"

#include <windows.h>

#include "engine/comp.h"
#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/gui/app.h"
#include "framework/gui/dock_window.h"

namespace {

int32_t panelFlags(CWindow* parent, int32_t flags) {
    flags |= windowDockable;
    if (parent && (parent->flags & windowChild) && parent->window) flags |= windowChild;
    return flags;
}

}  // namespace

CCompPanel::CCompPanel(CComp* c, CApp* app, CWindow* parent, int32_t flags, CStr title, int x, int y, int width,
                       int height)
    : CWindow(app, parent, panelFlags(parent, flags), title, x, y, width, height), comp(c), showPending(false),
      closePending(false), timerWanted(false), rect(c ? &c->editorRect : nullptr), context(c ? c->type : 0),
      keyCommands(c && c->project ? &c->project->keyCommands : nullptr) {}

CCompPanel::~CCompPanel() {
    close();
    if (app) app->stopTimer(this);
}

void CCompPanel::requestShow() {
    if (showPending.exchange(true)) return;
    timerWanted.store(true);
    // Off the GUI thread only the mark is set; the component's idle starts
    // the timer.
    if (hwnd && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) serviceRequests();
}

void CCompPanel::requestClose() {
    if (closePending.exchange(true)) return;
    timerWanted.store(true);
    if (hwnd && GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId()) serviceRequests();
}

void CCompPanel::serviceRequests() {
    if (timerWanted.exchange(false) && app) app->startTimer(this, 0, false);
}

void CCompPanel::timer() {
    if (showPending.exchange(false)) {
        show(true);
        return;
    }
    if (closePending.exchange(false)) close();
}

bool CCompPanel::dispatchKeyCommand(int key, int modifiers) {
    if (!keyCommands) return false;
    // Only the first match runs, even when this window declines it.
    CKeyCommand* k = findKeyCommand(keyCommands, key, modifiers, context);
    return k && runCommand(k);
}

bool CCompPanel::keyDown(int key, int modifiers) {
    CDockWindow* frame = getDockWindow(this);
    if (frame && (hasFocus() || frame->activeWindow == this) && frame->keyDown(key, modifiers)) return true;
    if (CWindow::keyDown(key, modifiers)) return true;
    return dispatchKeyCommand(key, modifiers);
}

void CCompPanel::show(bool activate) {
    if (visible) return;
    if (rect) {
        CRect work = getWorkArea();
        int ny = rect->y < work.top ? work.top : rect->y;
        rect->y = ny;
        if (rect->width > 0 && rect->height > 0) setSize(rect->width, rect->height);
        move(rect->x, rect->y);
    }
    // A floating window maximised before it shows is drawn once, at its
    // final size; one in a docking frame takes its size from the frame.
    const bool maximised = rect && rect->maximised;
    CDockWindow* frame = getDockWindow(this);
    const bool floating = !frame;
    if (maximised && floating) maximize();
    // Opened on the page its frame shows, the window is one of the page's
    // windows at once, in front (showing raises it). One the shell places
    // (while the frame is suspended, or whose page is not shown yet) joins
    // when it is placed.
    if (frame && !frame->suspendChanges && onShownPage()) {
        frame->dockedWindows->remove(this);
        frame->dockedWindows->insert(0, this);
    }
    CWindow::show(activate);
    if (maximised && !floating) maximize();
}

bool CCompPanel::onShownPage() {
    if (!rect || rect->page <= 0 || !comp || !comp->project || !comp->project->mainWindow) return false;
    return panelLink(comp->project->mainWindow)->shownPage() == rect->page;
}

void CCompPanel::bringToFront(bool activate) {
    if (rect) rect->pageAux = -1;
    CWindow::bringToFront(activate);
}

void CCompPanel::close() {
    if (!visible) return;
    storeRect();
    CWindow::close();
}

void CCompPanel::move(int nx, int ny) { CWindow::move(nx, ny); }

void CCompPanel::storeRect() {
    if (!visible || !rect) return;
    if (flags & windowMaximized) {
        rect->x = savedRect.x;
        rect->y = savedRect.y;
        rect->width = savedRect.width;
        rect->height = savedRect.height;
        rect->maximised = 1;
    } else {
        CPoint p = getPosition(true);
        CPoint s = getSize();
        rect->x = p.x;
        rect->y = p.y;
        rect->width = s.x;
        rect->height = s.y;
        rect->maximised = 0;
    }
}

CWindow* editorWindowParent(CComp* comp) {
    if (!comp) return nullptr;
    CWindow* main = comp->project ? comp->project->mainWindow : nullptr;
    if (!main) return comp->editorParent;
    if (comp->editorRect.page > 0 && main->dockFrame) return main->dockFrame;
    return main;
}

void tickPanelTimers(CCompPanel* panel) {
    if (panel && panel->app)
        panel->app->tickTimers();
    else
        Sleep(10);
}

bool CCompPanel::isShown() { return visible; }

CPoint CCompPanel::windowPosition() { return getPosition(false); }

CPoint CCompPanel::windowSize() { return getSize(); }

void CCompPanel::showWaitCursor(bool wait) {
    // Held while the function runs: nothing the mouse passes over sets its own.
    if (app) app->cursorOverride = wait ? 2 : 0;
    setCursor(wait ? 2 : 1);
}
