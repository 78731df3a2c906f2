#include "framework/gui/app.h"

#include <windows.h>

#include <cstring>

#include "framework/gui/bitmap.h"
#include "framework/gui/canvas.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/folder_lister.h"
#include "framework/gui/hint_window.h"
#include "framework/gui/keyboard_layout.h"
#include "framework/gui/timer_tick.h"
#include "framework/gui/window.h"

CInputState inputState;

CApp::CApp() : popups(new CList), topWindows(new CList), timers(new CList), look(new CLook) {}

CApp::~CApp() {
    delete lister;  // waits for a listing under way
    // An owner that went first has cleared their way back to it; a living
    // one lets them go from its list.
    delete hintWindow;
    delete dragWindow;
    delete timers;
    timers = nullptr;
    delete popups;
    popups = nullptr;
    delete topWindows;
    topWindows = nullptr;
    delete look;
    look = nullptr;
    delete offscreen;
    delete onGlobalKey;
    delete onHover;
    delete onDragEnd;
}

CFolderLister* CApp::folderLister() {
    if (!lister) lister = new CFolderLister;
    return lister;
}

void CApp::run(CWindow* main) {
    CFineTimerScope fineTimer;
    mainWindow = main;
    if (!main->visible) main->show(true);
    running = true;
    // Never waits in the queue: it drains it, then steps the timers and
    // sleeps out the step, so every timer keeps its 10 ms grain.
    while (mainWindow == main && main->visible) {
        ++loopPasses;
        pumpMessages();
        // A message that closed the main window ends the loop before the step.
        if (mainWindow != main || !main->visible) break;
        tickTimers();
    }
    running = false;
}

void CApp::pumpMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        translateKeyMessage(&msg);
        DispatchMessageA(&msg);
    }
}

namespace {
// Steps a loop may fall behind and still catch up, one pass per step.
const int32_t kMaxTickLag = 5 * idleSleep;
}  // namespace

// The sleep ends at the step's due time: the time the step's handlers took
// is part of the 10 ms, so timers keep to real time.
void CApp::tickTimers() {
    if (timers) tickTimerList<CControl>(*timers, idleSleep);
    checkOwnedWindows();
    const uint32_t now = timeGetTime();
    if (!tickPaced || static_cast<int32_t>(now - tickDue) > kMaxTickLag) tickDue = now;
    tickPaced = true;
    tickDue += idleSleep;
    const int32_t wait = static_cast<int32_t>(tickDue - timeGetTime());
    Sleep(wait > 0 ? static_cast<DWORD>(wait) : 0);
}

CFineTimerScope::CFineTimerScope() {
    TIMECAPS caps;
    if (timeGetDevCaps(&caps, sizeof caps) != TIMERR_NOERROR) return;
    UINT p = caps.wPeriodMin > 1 ? caps.wPeriodMin : 1;
    if (timeBeginPeriod(p) == TIMERR_NOERROR) period = p;
}

CFineTimerScope::~CFineTimerScope() {
    if (period) timeEndPeriod(period);
}

void CApp::startTimer(CControl* control, int period, bool repeat) {
    stopTimer(control);
    control->timerPeriod = period;
    control->timerCountdown = period;
    control->timerRepeat = repeat;
    timers->add(control);
}

void CApp::stopTimer(CControl* control) {
    if (timers) timers->remove(control);
}

bool CApp::beginPaint(CWindow* window, CCanvas** canvas, CRect r, bool immediate) {
    bool empty = r.left >= r.right || r.top >= r.bottom;
    if (!immediate && empty) return false;
    CCanvas* c;
    if (!immediate && doubleBuffer) {
        int w = r.right, h = r.bottom;
        if (offscreen && (offscreen->width < r.right || offscreen->height < r.bottom)) {
            // Only ever grown: once the largest window fits, no paint reallocates.
            w = maxInt(offscreen->width, r.right);
            h = maxInt(offscreen->height, r.bottom);
            delete offscreen;
            offscreen = nullptr;
        }
        if (!offscreen) {
            // The screen's size at once: a window opened maximised later (the
            // mixer) then paints into memory already in place, instead of a
            // new block of several megabytes whose every page is first
            // touched during that window's opening.
            w = maxInt(w, screenWidth());
            h = maxInt(h, screenHeight());
            offscreen = new CBitmap(w, h, screenBitsPerPixel());
            if (offscreen->pixels) memset(offscreen->pixels, 0, static_cast<size_t>(offscreen->canvas->dibStride) * h);
        }
        c = offscreen->canvas;
    } else {
        c = window->canvas;
        if (immediate) {
            if (!offscreen) return false;
            offscreen->canvas->originX = 0;
            offscreen->canvas->originY = 0;
            offscreen->canvas->clip = r;
        }
    }
    c->originX = 0;
    c->originY = 0;
    c->clip = r;
    c->fullRepaint = r.left == 0 && r.top == 0 && r.right == window->width && r.bottom == window->height;
    c->paintRect = makeRect(0, 0, 0, 0);
    *canvas = c;
    ++paintsBegun;
    return true;
}

void CApp::endPaint(CWindow* window, CCanvas* canvas, CRect r, bool immediate) {
    if (immediate || !doubleBuffer || !offscreen || !window->canvas) return;
    BitBlt(window->canvas->hdc, r.left, r.top, r.right - r.left, r.bottom - r.top, offscreen->canvas->hdc, r.left,
           r.top, SRCCOPY);
}

void CApp::paintControlNow(CWindow* window, CControl* control) {
    // Only what a full paint shows of it: the part inside every panel above
    // it (a strip cut by the window's edge stays off the scroll bar, a
    // scrolled row off the bar above its panel).
    CRect r = control->getRectInWindow();
    for (const CPanel* p = control->parent; p; p = p->parent) {
        const CRect q = p->getRectInWindow();
        r.left = maxInt(r.left, q.left);
        r.top = maxInt(r.top, q.top);
        r.right = minInt(r.right, q.right);
        r.bottom = minInt(r.bottom, q.bottom);
    }
    if (r.left >= r.right || r.top >= r.bottom) return;
    CCanvas* c = nullptr;
    if (!beginPaint(window, &c, r, false)) return;
    paintControl(c, control, makePoint(control->windowX, control->windowY), r);
    endPaint(window, c, r, false);
}

void CApp::beginDrag(CControl* source) {
    if (inputState.dragList) {
        while (inputState.dragList->count > 0) {
            delete static_cast<CDropItem*>(inputState.dragList->getAt(0));
            inputState.dragList->removeAt(0);
        }
        delete inputState.dragList;
    }
    inputState.dragSource = source;
    inputState.dropTarget = nullptr;
    inputState.dragList = new CList;
}

void CApp::endDrag() {
    if (onDragEnd) onDragEnd->fire(this, 0, 0, 0);
    if (CList* list = inputState.dragList) {
        while (list->count > 0) {
            delete static_cast<CDropItem*>(list->getAt(0));
            list->removeAt(0);
        }
        delete list;
    }
    inputState.dragList = nullptr;
    inputState.dragSource = nullptr;
    if (dragWindow) dragWindow->close();
}

CList* CApp::dragItems() { return dragOutlived() ? nullptr : inputState.dragList; }

bool CApp::dragOutlived() const {
    if (!inputState.dragList) return false;
    CListNode* node = nullptr;
    while (CDropItem* item = static_cast<CDropItem*>(inputState.dragList->next(node)))
        if (item->objectGone()) return true;
    return false;
}

bool CApp::isDragging(const CBase* object) {
    CList* items = dragItems();
    if (!items) return false;
    CListNode* node = nullptr;
    while (CDropItem* item = static_cast<CDropItem*>(items->next(node)))
        if (item->object == object) return true;
    return false;
}

bool CApp::isDraggingKind(int k) {
    if (!inputState.dragList) return false;
    CListNode* node = nullptr;
    while (CDropItem* item = static_cast<CDropItem*>(inputState.dragList->next(node)))
        if (item->kind == k) return true;
    return false;
}

bool CApp::isDraggingType(int k, int t) {
    CList* items = dragItems();
    if (!items) return false;
    CListNode* node = nullptr;
    while (CDropItem* item = static_cast<CDropItem*>(items->next(node)))
        if (item->object && item->object->kind == k && (t == 0 || item->object->type == t)) return true;
    return false;
}

void CApp::onActivate() {
    if (!active) closePopups(nullptr);
}

void CApp::closePopups(CWindow* keep) {
    while (popups->count > 0) {
        CWindow* last = static_cast<CWindow*>(popups->last());
        if (last == keep) break;
        last->close();
        // close takes it off the stack; make sure a hidden one cannot stall us
        popups->remove(last);
    }
    currentPopup = static_cast<CWindow*>(popups->last());
}

void CApp::setHovered(CControl* control, int x, int y) {
    if (control == mouseControl) return;
    mouseControl = control;
    notifyHover(control);
    CControl* candidate = control && control->hoverAware ? control : nullptr;
    if (candidate == hovered) return;
    if (CControl* old = hovered) {
        old->mouseEnterLeave(false, x, y);
        hovered = nullptr;
        old->repaint();
    }
    hovered = candidate;
    if (candidate) {
        candidate->mouseEnterLeave(true, x, y);
        candidate->repaint();
    }
}

void CApp::notifyHover(CControl* control) {
    if (popups->count == 0 && mainWindow && onHover) onHover->fire(control);
}

void CApp::nextWindow(CWindow* current, int modifiers) {
    if (topWindows->count <= 1) return;
    // A docked window stands for its docking frame, which lives as a child
    // of the top-level window that owns it.
    CWindow* from = current;
    if (CDockWindow* frame = getDockWindow(current)) from = frame->window ? frame->window : frame;
    int start = topWindows->indexOf(from);
    if (start < 0) return;
    for (int i = 1; i < topWindows->count; ++i) {
        CWindow* w = static_cast<CWindow*>(topWindows->getAt((start + i) % topWindows->count));
        if (!getDockWindow(w)) {
            w->focus(true);
            return;
        }
    }
}

void CApp::hideHint() {
    if (!hintWindow) return;
    stopTimer(hintWindow);
    if (hintWindow->visible) hintWindow->close();
}

void CApp::repaintAll() {
    CListNode* node = nullptr;
    while (CWindow* w = static_cast<CWindow*>(visibleWindows.next(node))) {
        w->repaint();
        if (CDockWindow* frame = w->dockFrame) {
            frame->repaint();
            CListNode* d = nullptr;
            while (CWindow* docked = static_cast<CWindow*>(frame->dockedWindows->next(d))) docked->repaint();
        }
    }
}
