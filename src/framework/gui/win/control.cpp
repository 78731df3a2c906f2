/*
 * Gives a control its default behaviour: paint, mouse, wheel and key-down calls go to an optional
 * delegate, and nothing happens where none is set. notify and message pass up the parent chain
 * until a panel handles them or the chain ends. The control owns its delegates, while the window,
 * the application and inputState only point at the control, so the destructor clears those
 * pointers.
 */
#include "framework/gui/control.h"

#include <windows.h>

#include "framework/gui/app.h"
#include "framework/gui/canvas.h"
#include "framework/gui/window.h"

CControl::CControl(CWindow* w) : window(w) { kind = kindControl; }

CControl::~CControl() {
    // Forget every reference the toolkit keeps, so nothing reaches a
    // deleted control later.
    if (window) {
        if (window->pressed == this) window->pressed = nullptr;
        if (window->focused == this) window->focused = nullptr;
        CApp* app = window->app;
        if (app) {
            if (app->hovered == this) app->hovered = nullptr;
            if (app->mouseControl == this) app->mouseControl = nullptr;
            if (app->grabControl == this) app->grabControl = nullptr;
            if (app->keyHook == this) app->keyHook = nullptr;
            app->stopTimer(this);
        }
    }
    inputState.forgetControl(this);
    delete onChange;
    delete onPaint;
    delete onMouseDown;
    delete onMouseMove;
    delete onMouseUp;
    delete onKeyDown;
    delete onKeyUp;
    delete onDragStart;
    delete onDrop;
    delete onDragOver;
    delete onWheel;
}

// A control nothing draws is not painted again: a refresh that polls
// hidden controls costs no paint of the window.
void CControl::repaint() {
    if (!window || !window->hwnd || !shownInWindow()) return;
    // Uses windowX and windowY, the place in the window, not x and y as set by setBounds.
    RECT r = {windowX, windowY, windowX + width, windowY + height};
    InvalidateRect(window->hwnd, &r, FALSE);
    // Sends the paint at once instead of leaving it to the message queue.
    UpdateWindow(window->hwnd);
}

void CControl::paint(CCanvas* canvas, CRect r) {
    if (onPaint) onPaint->fire(this, canvas, r);
}

void CControl::mouseDown(int mx, int my, int buttons) {
    if (onMouseDown) onMouseDown->fire(this, mx, my, buttons);
}

void CControl::mouseMove(int mx, int my, int buttons) {
    if (onMouseMove) onMouseMove->fire(this, mx, my, buttons);
    // Fires on every move past the threshold until the handler starts a drag.
    if (onDragStart && (buttons & mouseLeft) && !inputState.dragSource &&
        dragDistanceReached(inputState.clicks.pressPosition, cursorPosition()))
        onDragStart->fire(this);
}

void CControl::mouseUp(int mx, int my, int buttons) {
    if (onMouseUp) onMouseUp->fire(this, mx, my, buttons);
}

bool CControl::keyDown(int key, int modifiers) {
    if (!onKeyDown) return false;
    // The handler gets a pointer and may write to the key; the write stays in this copy.
    int copy = key;
    return onKeyDown->fire(this, &copy, modifiers);
}

bool CControl::keyUp(int key, int modifiers) { return false; }

bool CControl::wheel(int mx, int my, int modifiers, int delta, int extra) {
    return onWheel ? onWheel->fire(this, mx, my, modifiers, delta, extra) : false;
}

void CControl::notify(CControl* sender, int code) {
    if (parent) parent->notify(sender, code);
}

void CControl::message(CStr text, CControl* sender) {
    if (parent) parent->message(text, sender);
}

// Stores the numbers only: windowX and windowY stay as they are and nothing is repainted.
void CControl::setBounds(int nx, int ny, int w, int h) {
    x = nx;
    y = ny;
    width = w;
    height = h;
}

void CControl::setAnchors(int f, int mx, int my) {
    anchors = f;
    marginX = mx;
    marginY = my;
}

CRect CControl::getRectInWindow() const { return makeRect(windowX, windowY, windowX + width, windowY + height); }

bool CControl::shownInWindow() const {
    if (!visible || width <= 0 || height <= 0) return false;
    // One hidden or empty ancestor hides the control. Clipping and scrolling are not considered.
    for (const CPanel* p = parent; p; p = p->parent)
        if (!p->visible || p->width <= 0 || p->height <= 0) return false;
    return true;
}
