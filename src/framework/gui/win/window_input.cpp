// A window routes presses, moves, releases, keys and the wheel to its
// controls, and runs frame moves and sizing, drag and drop and hover.

#include "framework/gui/app.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/hint_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/window.h"

#include <windows.h>

namespace {

const int kDragImageOffsetX = 8;
const int kDragImageOffsetY = 20;

// The first control from c upwards that accepts drops.
CControl* dropTargetFrom(CControl* c) {
    while (c && !c->onDrop) c = c->parent;
    return c;
}

// A drag whose items' objects may be freed (an undo step holding them was
// dropped meanwhile) ends where it is, without a drop.
bool endOutlivedDrag(CApp* app) {
    if (!app || !inputState.dragSource || !app->dragOutlived()) return false;
    inputState.dropTarget = nullptr;
    app->endDrag();
    return true;
}

void toggleMaximized(CWindow* w) {
    if (w->flags & windowMaximized) w->restore();
    else w->maximize();
}

}  // namespace

void CWindow::mouseDown(int mx, int my, int bits) {
    if (app) app->hideHint();
    if (!(flags & windowNoActivate)) setCapture(true);
    CControl* target = childAt(mx, my);
    altAlone = false;
    inputState.lastMouseBits = bits;
    if (menuBar && focused == menuBar) setFocusedChild(nullptr);
    if (target) {
        if (app && app->grabControl && target != app->grabControl) return;
        pressed = target;
        CPoint o = controlOrigin(target);
        target->mouseDown(mx - o.x, my - o.y, bits);
        return;
    }
    frameZone = hitTestFrame(mx, my);
    if (frameZone == zoneCaption && (bits & mouseDouble)) {
        toggleMaximized(this);
        frameZone = 0;
    }
    if (frameZone <= 0 || (flags & windowMaximized)) {
        frameZone = 0;
        return;
    }
    CPoint pos = getPosition(true);
    CPoint size = getSize();
    savedRect = {pos.x, pos.y, size.x, size.y};
}

void CWindow::mouseMove(int mx, int my, int bits) {
    inputState.lastMouseBits = bits;
    // The press that started it ends with it: it would start the drag anew.
    if (endOutlivedDrag(app)) pressed = nullptr;
    CPoint cur = cursorPosition();
    int controlCursor = 1;
    if (frameZone != 0) {
        CPoint press = inputState.clicks.pressPosition;
        CFrameBounds b = frameDragBounds(frameZone, savedRect, cur.x - press.x, cur.y - press.y, minWidth, minHeight);
        setBounds(b.x, b.y, b.width, b.height);
    } else if (pressed) {
        CControl* p = pressed;
        CPoint o = controlOrigin(p);
        if (controlUsable(p)) p->mouseMove(mx - o.x, my - o.y, bits);
        controlCursor = p->cursor;
        if (inputState.dragSource && inputState.dragList && app) {
            CWindow* over = windowAtPoint(cur.x, cur.y);
            CControl* target = nullptr;
            CPoint local = {0, 0};
            if (over) {
                CPoint wp = over->getPosition(false);
                local = makePoint(cur.x - wp.x, cur.y - wp.y);
                target = dropTargetFrom(over->childAt(local.x, local.y));
            }
            CControl* previous = inputState.dropTarget;
            if (previous && previous != target) {
                // One more call at the new position tells it the drag left.
                inputState.dropTarget = nullptr;
                if (previous->onDragOver && previous->window && controlUsable(previous)) {
                    CPoint po = previous->window->controlOrigin(previous);
                    CPoint pw = previous->window->getPosition(false);
                    previous->onDragOver->fire(previous, cur.x - pw.x - po.x, cur.y - pw.y - po.y, bits);
                }
            }
            if (target && target->onDragOver) {
                CHandlingScope scope(over);
                inputState.dropTarget = target;
                CPoint to = over->controlOrigin(target);
                target->onDragOver->fire(target, local.x - to.x, local.y - to.y, bits);
            }
            if (inputState.dragList && inputState.dragList->count > 0) {
                if (!app->dragWindow) app->dragWindow = new CHintWindow(app->mainWindow);
                CHintWindow* image = app->dragWindow;
                image->move(cur.x + kDragImageOffsetX, cur.y + kDragImageOffsetY);
                if (!image->visible) {
                    image->text = static_cast<CBase*>(inputState.dragList->getAt(0))->name;
                    image->show(false);
                }
            }
        }
    } else {
        CControl* c = childAt(mx, my);
        if (c) {
            CPoint o = controlOrigin(c);
            c->mouseMove(mx - o.x, my - o.y, bits);
            controlCursor = c->cursor;
        }
        if (app) app->setHovered(c, mx, my);
    }
    int zone = (bits & mouseLeft) ? frameZone : hitTestFrame(mx, my);
    int zc = zoneCursor(zone);
    setCursor(zc ? zc : controlCursor);
    if (app && !inputState.dragSource && app->dragWindow && app->dragWindow->visible) app->dragWindow->close();
}

void CWindow::mouseUp(int mx, int my, int bits) {
    inputState.lastMouseBits = bits;
    setCapture(false);
    CControl* p = pressed;
    pressed = nullptr;
    if (p && controlUsable(p)) {
        CPoint o = controlOrigin(p);
        p->mouseUp(mx - o.x, my - o.y, bits);
    }
    if (frameZone != 0) {
        frameZone = 0;
        if (CDockWindow* frame = getDockWindow(this)) frame->changed();
    }
    if (inputState.dragSource && app && !endOutlivedDrag(app)) {
        inputState.dropTarget = nullptr;
        if (app->dragWindow) app->dragWindow->close();
        if (inputState.dragList) {
            CPoint cur = cursorPosition();
            if (CWindow* over = windowAtPoint(cur.x, cur.y)) {
                over->focus(true);
                CPoint wp = over->getPosition(false);
                over->dropAt(cur.x - wp.x, cur.y - wp.y, bits);
            }
        }
        app->endDrag();
    }
}

void CWindow::captureLost() {
    if (!pressed && frameZone == 0 && !inputState.dragSource) return;
    int button = inputState.heldButton;
    if (!button) button = inputState.lastMouseBits & (mouseLeft | mouseRight | mouseMiddle);
    if (!button) button = mouseLeft;
    inputState.heldButton = 0;
    // Items dragged when the mouse went elsewhere are not dropped where the
    // cursor happens to be.
    if (inputState.dragSource && app) {
        inputState.dropTarget = nullptr;
        if (app->dragWindow) app->dragWindow->close();
        app->endDrag();
    }
    CPoint c = cursorPosition();
    CPoint p = getPosition(false);
    mouseUp(c.x - p.x, c.y - p.y, button);
}

bool CWindow::keyDown(int key, int modifiers) {
    bool had = hasFocus();
    // A docked window never holds the system focus (its frame's owner does
    // and hands the keys on): it has the keys while it is the frame's
    // active window, so a field of it being typed into gets them first.
    if (!had)
        if (CDockWindow* frame = getDockWindow(this))
            had = frame->activeWindow == this && hasKeyboardFocus(this);
    if (key == 0 && (modifiers & modAlt)) {
        if (!altDown) altAlone = true;
        altDown = true;
    } else {
        altAlone = false;
    }
    if (app && app->keyHook && app->keyHook->onKeyDown && app->keyHook->onKeyDown->fire(this, &key, modifiers))
        return true;
    if (app && app->onGlobalKey && app->onGlobalKey->fire(this, &key, modifiers)) return true;
    if (onWindowKey && onWindowKey->fire(this, &key, modifiers)) return true;
    if (key == keyF4 && (modifiers & modAlt)) {
        close();
        return true;
    }
    // A field of this window being typed into keeps its keys; otherwise
    // the docked window shown in the frame sees them first.
    if (dockFrame && had && !focused && dockFrame->keyDown(key, modifiers)) return true;
    if (focused && controlUsable(focused) && (had || (flags & windowNoActivate)) && focused->keyDown(key, modifiers))
        return true;
    if (onKeyDown && onKeyDown->fire(this, &key, modifiers)) return true;
    if (key == keyEscape && (had || (flags & windowNoActivate)) && (flags & windowEscapeCloses)) {
        close();
        return true;
    }
    if (key == keyF11) {
        toggleMaximized(this);
        return true;
    }
    if (key == keyTab) {
        if (modifiers & modCtrl) {
            if (app) app->nextWindow(this, modifiers);
            return true;
        }
        if (focusNextControl(this)) return true;
    }
    CWindow* owner = window;
    if (owner && (flags & windowKeysToOwner) && !(owner->flags & windowDockFrame)) return owner->keyDown(key, modifiers);
    return false;
}

bool CWindow::keyUp(int key, int modifiers) {
    if (!(modifiers & modAlt)) altDown = false;
    if (dockFrame && hasFocus()) return dockFrame->keyUp(key, modifiers);
    if (onKeyUp) return onKeyUp->fire(this, &key, modifiers);
    if (altAlone && menuBar) {
        // Alt released alone: an open menu of the bar closes, else the bar
        // gives up the focus.
        if (focused == menuBar) {
            CMenuBar* bar = dynamic_cast<CMenuBar*>(menuBar);
            if (bar && bar->menu->visible && app) app->closePopups(nullptr);
            else setFocusedChild(nullptr);
        }
        return true;
    }
    return false;
}

bool CWindow::wheel(int mx, int my, int modifiers, int delta, int extra) {
    if (onWheel) return onWheel->fire(this, mx, my, modifiers, delta, extra);
    CControl* c = childAt(mx, my);
    if (!c) return false;
    CPoint o = controlOrigin(c);
    int lx = mx - o.x, ly = my - o.y;
    // Bubbles up the parents (the window excluded) until one takes it.
    for (CControl* t = c; t && t != this; t = t->parent)
        if (t->wheel(lx, ly, modifiers, delta, extra)) break;
    return false;
}

void CWindow::dropAt(int mx, int my, int data) {
    // Drops also come from another window's release.
    CHandlingScope scope(this);
    CControl* target = dropTargetFrom(childAt(mx, my));
    if (target && target != this) {
        CPoint o = controlOrigin(target);
        target->onDrop->fire(target, mx - o.x, my - o.y, data);
    } else if (onDrop) {
        onDrop->fire(this, mx, my, data);
    }
}

void repeatPointerMove(CWindow* w) {
    if (!w || !w->hwnd) return;
    const CPoint c = cursorPosition();
    const CPoint p = w->getPosition(false);
    // The keys' state as a mouse message would carry it (Alt is read there
    // from the keyboard too).
    const uint32_t keys = (GetKeyState(VK_SHIFT) < 0 ? MK_SHIFT : 0) | (GetKeyState(VK_CONTROL) < 0 ? MK_CONTROL : 0);
    w->mouseMove(c.x - p.x, c.y - p.y, inputState.heldButton | mouseModifiers(keys));
}

bool focusNextControl(CWindow* w) {
    CControl* f = w->focused;
    if (!f || !f->parent) return false;
    CList* siblings = f->parent->children;
    int start = siblings->indexOf(f);
    for (int i = 1; i < siblings->count; ++i) {
        CControl* c = static_cast<CControl*>(siblings->getAt((start + i) % siblings->count));
        if (c->tabStop) {
            w->setFocusedChild(c);
            return true;
        }
    }
    return false;
}
