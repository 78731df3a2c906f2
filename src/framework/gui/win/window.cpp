/*
 * Ties a toolkit window to a native Win32 window: creation, showing, sizing, focus, docking and
 * destruction. The constructor builds a client panel, an optional caption bar and the native
 * window, whose user data points back to the object. Controls added by callers go into the client
 * panel. Windows are linked to their owner in both directions, and a child window whose owner is a
 * dock frame takes different paths for focus, maximizing and stacking. Controls removed while a
 * handler runs are queued and deleted when the outermost handling scope ends, so that code still
 * on the stack does not touch freed memory.
 */
#include "framework/gui/window.h"

#include <windows.h>

#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/cursors.h"
#include "framework/gui/dock_window.h"

LRESULT CALLBACK toolkitWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

const char* const windowClassName = "QV3APP";

namespace {

const int kIconResource = 110;

void registerWindowClass(HINSTANCE instance) {
    WNDCLASSA wc = {};
    // A private device context: the window keeps its canvas for its whole life.
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
    wc.lpfnWndProc = toolkitWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(instance, MAKEINTRESOURCEA(kIconResource));
    wc.lpszClassName = windowClassName;
    RegisterClassA(&wc);  // fails harmlessly once the class exists
}

void addCaptionButton(CWindow* w, CPanel* bar, int kind, int rightMargin) {
    CCaptionButton* b = new CCaptionButton(w);
    b->targetWindow = w;
    b->buttonKind = kind;
    b->setBounds(0, 2, 16, 16);
    b->setAnchors(anchorRight, rightMargin, 0);
    bar->addChild(b);
}

}  // namespace

// Holds the controls that callers add to a window and passes their notifications and messages on
// to that window.
CWindowClient::CWindowClient(CWindow* w) : CPanel(w) {}

void CWindowClient::notify(CControl* sender, int code) {
    if (window) window->notify(sender, code);
}

void CWindowClient::message(CStr text, CControl* sender) {
    if (window) window->message(text, sender);
}

CWindow::CWindow(CApp* a, CWindow* owner, int32_t f, CStr title, int px, int py, int w, int h)
    : CPanel(owner), app(a), ownedWindows(new CList) {
    kind = kindWindow;
    name = title;
    visible = false;
    flags = f;
    x = px;
    y = py;
    width = w;
    height = h;
    const int fw = (f & windowNoFrame) ? 0 : frameWidth;

    client = new CWindowClient(this);
    // The client starts below the caption, with frame above and below it: a frame of 4 and a
    // caption of 20 would put it at 28. The zero width and height are filled in by the anchors.
    client->setBounds(fw, (f & windowCaption) ? fw + captionHeight + fw : fw, 0, 0);
    client->setAnchors(anchorStretch, fw, fw);
    // The qualified call matters: CWindow::addChild forwards to the client, which would make the
    // client its own child.
    CPanel::addChild(client);

    if (f & windowCaption) {
        captionBar = new CPanel(this);
        captionBar->setBounds(fw, fw, 0, captionHeight);
        captionBar->setAnchors(anchorStretchX, fw, 0);
        captionBar->name = "close";
        captionBar->tag = 1;
        captionBar->onPaint = new CPaintDelegate(this, &CWindow::paintCaption);
        captionBar->onMouseDown = new CMouseDelegate(this, &CWindow::captionMouseDown);
        captionBar->onMouseUp = new CMouseDelegate(this, &CWindow::captionMouseUp);
        CPanel::addChild(captionBar);
        // Buttons are 16 wide with 2 between them, so the right margins go 2, 20, 38. Without a
        // maximize button the minimize button keeps its place at 38 and leaves a gap.
        addCaptionButton(this, captionBar, 1, 2);
        if (f & windowMaximizeBox) addCaptionButton(this, captionBar, 2, 20);
        if (f & windowMinimizeBox) addCaptionButton(this, captionBar, 3, 38);
    }

    HINSTANCE instance = GetModuleHandleA(nullptr);
    registerWindowClass(instance);
    DWORD exStyle = (f & windowApp) ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW;
    // WS_CHILD needs a parent, so the child flag without an owner falls back to a popup window.
    DWORD style = ((f & windowChild) && owner ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    if (f & windowApp) style |= WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    hwnd = CreateWindowExA(exStyle, windowClassName, name.text(), style, px, py, w, h,
                           owner ? owner->hwnd : nullptr, nullptr, instance, nullptr);
    if (hwnd) {
        // Set only after CreateWindowExA has returned, so messages sent during creation find null
        // user data.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        dc = GetDC(hwnd);
        DragAcceptFiles(hwnd, TRUE);
    }
    canvas = new CCanvas(dc);
    // Every owned window, docked or on top: the owner's destructor clears
    // their pointers back to it (an owned window may outlive its owner).
    if (owner) owner->ownedWindows->add(this);
}

CWindow::~CWindow() {
    // Scopes still open further up the stack let go of this window.
    for (CHandlingScope* s = handlingScopes; s; s = s->outer) s->window = nullptr;
    handlingScopes = nullptr;
    CWindow* owner = window;
    if (owner) owner->ownedWindows->remove(this);
    // Comes while hwnd, app and the owner pointer are still set: close hides the native window,
    // leaves the app's lists and finds the dock frame through the owner.
    close();
    if (app && app->mainWindow == this) app->mainWindow = nullptr;
    delete onWindowKey;
    delete onPopup;
    delete onCaptionIcon;
    // Child windows that outlive their owner must not reach back to it.
    CListNode* node = nullptr;
    while (CWindow* owned = static_cast<CWindow*>(ownedWindows->next(node))) owned->window = nullptr;
    if (hwnd) {
        // Messages sent while the native window goes away find no window.
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (dc) ReleaseDC(hwnd, dc);
        DestroyWindow(hwnd);
    }
    delete canvas;
    canvas = nullptr;
    delete ownedWindows;
    // Children go while the window's own fields still stand: their
    // destructors clear the window's pressed and focused controls.
    deleteRetired();
    destroyChildren();
}

namespace {

// Forgets the toolkit's references into a retired subtree, as deleting it
// would, but the press: the window's release still reaches the pressed
// control after its handler returns.
void forgetRetired(CWindow* w, CControl* c) {
    if (w->focused == c) w->focused = nullptr;
    if (CApp* app = w->app) {
        if (app->hovered == c) app->hovered = nullptr;
        if (app->mouseControl == c) app->mouseControl = nullptr;
        if (app->grabControl == c) app->grabControl = nullptr;
        if (app->keyHook == c) app->keyHook = nullptr;
        app->stopTimer(c);
    }
    inputState.forgetControl(c);
    // A container's children go with it, so references to any control deeper in the subtree have
    // to be dropped as well.
    if (!c->isContainer()) return;
    CListNode* node = nullptr;
    while (CControl* child = static_cast<CControl*>(static_cast<CPanel*>(c)->children->next(node)))
        forgetRetired(w, child);
}

}  // namespace

// Takes over the control. With no handler running it is deleted at once; otherwise it is hidden,
// forgotten and queued until the outermost scope closes.
void CWindow::retire(CControl* c) {
    if (!c) return;
    if (!isHandling()) {
        delete c;
        return;
    }
    c->visible = false;
    forgetRetired(this, c);
    retired.add(c);
}

void CWindow::deleteRetired() {
    while (retired.count > 0) {
        CControl* c = static_cast<CControl*>(retired.getAt(0));
        // Taken off the list before the delete, and the count is read afresh each time, so the
        // list stays valid if a destructor retires more controls.
        retired.removeAt(0);
        delete c;
    }
}

// Marks that a handler of this window is running. Scopes form a stack linked through outer, so
// they must end in reverse order, as local variables do.
CHandlingScope::CHandlingScope(CWindow* w) : window(w), outer(w ? w->handlingScopes : nullptr) {
    if (w) w->handlingScopes = this;
}

CHandlingScope::~CHandlingScope() {
    if (!window) return;  // the window went meanwhile
    window->handlingScopes = outer;
    // Only the outermost scope deletes; an inner one may still have callers on the stack that use
    // the retired controls.
    if (!outer) window->deleteRetired();
}

void retireControl(CControl* c) {
    if (!c) return;
    // The parent pointer stays: a handler on the stack may still ask it.
    if (c->parent) c->parent->children->remove(c);
    // A control's window queues it when needed. Windows themselves, and controls that belong to no
    // window, are deleted right away.
    if (c->window && c->kind != kindWindow)
        c->window->retire(c);
    else
        delete c;
}

void CWindow::addChild(CControl* control) { client->addChild(control); }

void CWindow::deleteChildren() { client->deleteChildren(); }

// Takes the size from the native window, not from the stored fields, and lays out the children. A
// native caption and the frame on both sides are subtracted first; without an hwnd the size
// becomes 0.
void CWindow::resize() {
    RECT r = {0, 0, 0, 0};
    if (hwnd) GetWindowRect(hwnd, &r);
    width = r.right - r.left;
    height = r.bottom - r.top;
    if (nativeCaption > 0) {
        width -= 2 * GetSystemMetrics(SM_CXFRAME);
        height -= 2 * GetSystemMetrics(SM_CYFRAME) + nativeCaption;
    }
    windowX = 0;
    windowY = 0;
    CPanel::layout();
}

void CWindow::show(bool activate) {
    if (visible) return;
    // Brings width and height up to date, which the centring below divides by.
    resize();
    if (flags & windowCentre) {
        int sw = screenWidth(), sh = screenHeight();
        int nx = (sw - width) / 2, ny = (sh - height) / 2;
        CWindow* owner = window;
        // An owner on a second monitor to the right takes the window along.
        if (owner && owner->getPosition(false).x > sw) nx += sw;
        move(nx, ny);
        // Centring happens once; shown again, the window stays where the user left it.
        flags &= ~windowCentre;
    }
    ShowWindow(hwnd, activate ? SW_SHOW : SW_SHOWNOACTIVATE);
    // A window shown comes to the top, with the windows it owns above it,
    // and the other windows of its owner stay above the owner.
    if (!(flags & windowChild)) {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        if (window) raiseOwnedWindows(GetAncestor(window->hwnd, GA_ROOT));
        raiseOwnedWindows(hwnd);
    }
    UpdateWindow(hwnd);
    if (app) {
        if (!(flags & (windowChild | windowNoActivate))) app->topWindows->add(this);
        app->visibleWindows.add(this);
    }
    visible = true;
    if (CDockWindow* frame = getDockWindow(this)) frame->changed();
}

// Hides the window without destroying it, so show can bring it back. A second call skips the first
// block, but the popup list is cleaned for a hidden window too.
void CWindow::close() {
    if (visible) {
        visible = false;
        ShowWindow(hwnd, SW_HIDE);
        if (app) {
            app->topWindows->remove(this);
            app->visibleWindows.remove(this);
        }
        // Cleared directly and not through setFocusedChild, so the controls get no focus(false)
        // call here.
        pressed = nullptr;
        focused = nullptr;
        if (CDockWindow* frame = getDockWindow(this)) {
            frame->dockedWindows->remove(this);
            if (frame->activeWindow == this) frame->activeWindow = nullptr;
            frame->changed();
        }
    }
    if (app && app->popups) {
        app->popups->remove(this);
        app->currentPopup = static_cast<CWindow*>(app->popups->last());
    }
}

void CWindow::bringToFront(bool activate) {
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | (activate ? 0 : SWP_NOACTIVATE));
    if (CDockWindow* frame = getDockWindow(this)) {
        // An open window joins the frame's windows when it is not among
        // them yet (one opened again there); while the frame is suspended
        // its owner places the windows and lists them itself.
        const bool listed = frame->dockedWindows->indexOf(this) >= 0;
        if (listed || (visible && !frame->suspendChanges)) {
            // Index 0 is the front of the docked windows. Removing first keeps the window from
            // being listed twice.
            frame->dockedWindows->remove(this);
            frame->dockedWindows->insert(0, this);
        }
        frame->changed();
    }
}

void CWindow::repaint() {
    if (!visible || !hwnd) return;
    InvalidateRect(hwnd, nullptr, FALSE);
    // Paints now instead of waiting for the message queue to run empty.
    UpdateWindow(hwnd);
}

CPoint CWindow::getSize() {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    return makePoint(r.right - r.left, r.bottom - r.top);
}

CPoint CWindow::getPosition(bool relative) {
    RECT r = {0, 0, 0, 0};
    GetWindowRect(hwnd, &r);
    HWND parentWnd = GetParent(hwnd);
    // Only a real child window has a position relative to its parent; others get screen
    // coordinates even when relative is asked for.
    if (relative && (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) && parentWnd) {
        RECT p = {0, 0, 0, 0};
        GetWindowRect(parentWnd, &p);
        return makePoint(r.left - p.left, r.top - p.top);
    }
    return makePoint(r.left, r.top);
}

void CWindow::move(int nx, int ny) {
    x = nx;
    y = ny;
    SetWindowPos(hwnd, nullptr, nx, ny, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindow::setSize(int w, int h) {
    width = w;
    height = h;
    SetWindowPos(hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWindow::setBounds(int nx, int ny, int w, int h) {
    x = nx;
    y = ny;
    // Sizes under the minimum are raised here, which setSize does not do.
    width = maxInt(w, minWidth);
    height = maxInt(h, minHeight);
    MoveWindow(hwnd, nx, ny, width, height, TRUE);
}

bool CWindow::hasFocus() { return hwnd && GetFocus() == hwnd; }

void CWindow::setFocusedChild(CControl* control) {
    CControl* old = focused;
    // Already holds the new control when the old one gets focus(false). Setting the same control
    // again sends it false and then true.
    focused = control;
    if (old) {
        old->focus(false);
        old->repaint();
    }
    if (control) {
        control->focus(true);
        control->repaint();
    }
}

void CWindow::focus(bool gained) {
    if (CDockWindow* frame = getDockWindow(this)) {
        // A docked window takes the focus away from the control in the frame's owner and comes to
        // the front, but does not take the native focus itself.
        if (frame->window) frame->window->setFocusedChild(nullptr);
        bringToFront(false);
        return;
    }
    if (flags & windowDockFrame) {
        if (window) window->setFocusedChild(nullptr);
        return;
    }
    if (gained) {
        if (!hasFocus()) SetFocus(hwnd);
        if (dockFrame) dockFrame->changed();
    } else {
        setFocusedChild(nullptr);
        CControl* was = pressed;
        // Cleared before the repaint, so the control is no longer the pressed one when it is
        // drawn.
        pressed = nullptr;
        if (was) was->repaint();
    }
    repaint();
}

void CWindow::maximize() {
    if (!(flags & windowResizable)) return;
    // Maximised again (a page shown anew): the restore rectangle stays.
    if (!(flags & windowMaximized)) {
        // Relative to the parent for a docked window, because restore passes these numbers to
        // MoveWindow, which reads a child's position that way.
        CPoint pos = getPosition(true);
        CPoint size = getSize();
        savedRect = {pos.x, pos.y, size.x, size.y};
    }
    flags |= windowMaximized;
    CDockWindow* frame = getDockWindow(this);
    if (frame) {
        // A docked window fills its frame's client area; any other window fills the screen's work
        // area.
        RECT c = {0, 0, 0, 0};
        GetClientRect(frame->hwnd, &c);
        setBounds(0, 0, c.right, c.bottom);
        arrangeBars();
        frame->changed();
    } else {
        CRect a = getWorkArea();
        setBounds(a.left, a.top, a.right - a.left, a.bottom - a.top);
    }
    resize();
}

void CWindow::restore() {
    if (!(flags & windowResizable)) return;
    flags &= ~windowMaximized;
    if (getDockWindow(this)) arrangeBars();
    setBounds(savedRect.x, savedRect.y, savedRect.width, savedRect.height);
    if (CDockWindow* frame = getDockWindow(this)) frame->changed();
    resize();
}

void CWindow::minimize() {
    if (!(flags & windowResizable)) return;
    ShowWindow(hwnd, SW_MINIMIZE);
    flags |= windowMinimized;
    focus(false);
}

CPoint CWindow::nativeFrameOffset(CPoint p) {
    if (nativeCaption > 0) {
        // One frame width on the left, and one plus the caption at the top; resize subtracts the
        // frame on both sides.
        p.x += GetSystemMetrics(SM_CXFRAME);
        p.y += GetSystemMetrics(SM_CYFRAME) + nativeCaption;
    }
    return p;
}

void CWindow::setCapture(bool take) {
    if (take) {
        if (GetCapture() != hwnd) SetCapture(hwnd);
    } else if (GetCapture() == hwnd) {
        // Released only when this window holds the capture, so another window's capture is left
        // alone.
        releaseMouseCapture();
    }
}

void releaseMouseCapture() {
    bool was = inputState.releasingCapture;
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and the flag tells code run by
    // that message that the toolkit let go itself. The old value is put back so that nested calls
    // keep it set.
    inputState.releasingCapture = true;
    ReleaseCapture();
    inputState.releasingCapture = was;
}

void CWindow::setCursor(int index) {
    // An override above 0 wins over whatever cursor a control asks for.
    if (app && app->cursorOverride > 0) index = app->cursorOverride;
    HCURSOR c = reinterpret_cast<HCURSOR>(cursorHandle(index));
    if (GetCursor() != c) SetCursor(c);
}

CPoint CWindow::controlOrigin(CControl* control) {
    CPoint p = makePoint(control->x, control->y);
    for (CPanel* a = control->parent; a && a != this; a = a->parent) {
        // A control at x 10 in a panel at 50 scrolled by 20 comes out at 40. The loop stops at the
        // window, whose own x is a place on the screen.
        p.x += a->x - a->scrollX;
        p.y += a->y - a->scrollY;
    }
    return p;
}

int32_t CWindow::hitTestFrame(int px, int py) {
    CPoint s = getSize();
    // The sizing edges are off while the window is maximized or has a native caption.
    bool sizeZones = (flags & windowResizable) && !(flags & windowMaximized) && nativeCaption == 0;
    return frameZoneAt(px, py, s.x, s.y, sizeZones, (flags & windowCaption) != 0);
}

CWindow* windowAtPoint(int sx, int sy) {
    POINT pt = {sx, sy};
    HWND h = WindowFromPoint(pt);
    if (!h) return nullptr;
    char cls[16] = {0};
    // A longer class name is cut to 15 characters, which still cannot equal the short name
    // compared here.
    if (!GetClassNameA(h, cls, sizeof cls) || lstrcmpA(cls, windowClassName) != 0) return nullptr;
    // The user data of another process's window is a pointer into that
    // process: a second running copy of the program has windows of the
    // same class.
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    if (process != GetCurrentProcessId()) return nullptr;
    // Null while a window is being created or destroyed, since the destructor clears the user data
    // first.
    return reinterpret_cast<CWindow*>(GetWindowLongPtrA(h, GWLP_USERDATA));
}

CDockWindow* getDockWindow(CWindow* w) {
    CWindow* owner = w ? w->window : nullptr;
    if (!(w && (w->flags & windowChild) && owner && (owner->flags & windowDockFrame))) return nullptr;
    // The cast relies on the windowDockFrame flag being given only to CDockWindow objects.
    return static_cast<CDockWindow*>(owner);
}

bool hasKeyboardFocus(CWindow* w) {
    if (!w) return false;
    if (w->hasFocus()) return true;
    CDockWindow* frame = getDockWindow(w);
    // A docked window also counts as focused when its frame, or the window that owns the frame,
    // has the native focus.
    return frame && (frame->hasFocus() || (frame->window && frame->window->hasFocus()));
}

CPoint cursorPosition() {
    POINT p = {0, 0};
    GetCursorPos(&p);
    return makePoint(p.x, p.y);
}

void setCursorPosition(int px, int py) { SetCursorPos(px, py); }

// The size of the primary monitor only, which is why show adds this width for an owner further
// right.
int screenWidth() { return GetSystemMetrics(SM_CXSCREEN); }

int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

CRect getWorkArea() {
    RECT r = {0, 0, 0, 0};
    // The primary monitor without the taskbar; if the call fails the rectangle stays all zero.
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0);
    return makeRect(r.left, r.top, r.right, r.bottom);
}
