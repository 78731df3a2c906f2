// The one window procedure of the program: system messages to the window's
// operations, keys to the toolkit's codes, presses to button bits.

#include <windows.h>

#include "framework/gui/app.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/window.h"

namespace {

int signedLow(LPARAM v) { return static_cast<short>(LOWORD(v)); }
int signedHigh(LPARAM v) { return static_cast<short>(HIWORD(v)); }

bool isPress(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_NCLBUTTONDOWN || msg == WM_NCRBUTTONDOWN;
}

int keyModifiers(LPARAM lParam) {
    int m = 0;
    if (GetKeyState(VK_SHIFT) < 0) m |= modShift;
    if (GetKeyState(VK_CONTROL) < 0) m |= modCtrl;
    if (lParam & (1 << 29)) m |= modAlt;  // the message's context bit
    return m;
}

void pressButton(CWindow* w, int button, WPARAM wParam, LPARAM lParam) {
    inputState.heldButton = button;
    int bits = button | mouseModifiers(static_cast<uint32_t>(wParam));
    if (inputState.clicks.press(static_cast<int32_t>(clickClock()), cursorPosition())) bits |= mouseDouble;
    w->mouseDown(signedLow(lParam), signedHigh(lParam), bits);
}

void releaseButton(CWindow* w, int button, WPARAM wParam, LPARAM lParam) {
    inputState.heldButton = 0;
    w->mouseUp(signedLow(lParam), signedHigh(lParam), button | mouseModifiers(static_cast<uint32_t>(wParam)));
}

void wheelMessage(CWindow* w, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (inputState.wheelBusy) return;
    inputState.wheelBusy = true;
    int delta = wheelDelta(static_cast<short>(HIWORD(wParam)));
    int sx = signedLow(lParam), sy = signedHigh(lParam);
    CWindow* target = GetCapture() ? w : windowAtPoint(sx, sy);
    if (target) {
        CPoint p = target->getPosition(false);
        target->wheel(sx - p.x, sy - p.y, mouseModifiers(LOWORD(wParam)), delta, 0);
    } else {
        // A foreign window under the mouse gets its own wheel.
        POINT pt = {sx, sy};
        HWND other = WindowFromPoint(pt);
        if (other && other != hwnd) SendMessageA(other, WM_MOUSEWHEEL, wParam, lParam);
    }
    inputState.wheelBusy = false;
}

void filesDropped(CWindow* w, HDROP drop) {
    CApp* app = w->app;
    if (!app) {
        DragFinish(drop);
        return;
    }
    app->beginDrag(w);
    UINT n = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        char path[MAX_PATH + 1] = {0};
        if (!DragQueryFileA(drop, i, path, sizeof path)) continue;
        CDropItem* item = new CDropItem;
        item->name = path;
        item->path = path;
        app->dragItems()->add(item);
    }
    DragFinish(drop);
    CPoint c = cursorPosition();
    CPoint p = w->getPosition(false);
    w->dropAt(c.x - p.x, c.y - p.y, 0);
    app->endDrag();
}

// Before the message switch: an open popup takes keys and the wheel, and a
// press elsewhere closes it.
bool popupFilter(CWindow* w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    CWindow* popup = w->app ? w->app->currentPopup : nullptr;
    if (!popup) return false;
    if (isPress(msg) && hwnd != popup->hwnd && popup->visible) {
        popup->close();
        PostMessageA(hwnd, msg, wParam, lParam);
        *result = DefWindowProcA(hwnd, msg, wParam, lParam);
        return true;
    }
    if ((msg == WM_KEYDOWN || msg == WM_CHAR) && hwnd != popup->hwnd) {
        *result = SendMessageA(popup->hwnd, msg, wParam, lParam);
        return true;
    }
    if (msg == WM_MOUSEWHEEL) {
        popup->wheel(signedLow(lParam), signedHigh(lParam), 0, wheelDelta(static_cast<short>(HIWORD(wParam))), 0);
        *result = 0;
        return true;
    }
    return false;
}

}  // namespace

uint32_t systemClickClock() { return timeGetTime(); }

uint32_t (*clickClock)() = systemClickClock;

int mouseModifiers(uint32_t messageFlags) {
    int m = 0;
    if (messageFlags & MK_SHIFT) m |= modShift;
    if (messageFlags & MK_CONTROL) m |= modCtrl;
    if (GetKeyState(VK_MENU) < 0) m |= modAlt;
    return m;
}

int translateKey(int vk) {
    BYTE state[256];
    if (!GetKeyboardState(state)) memset(state, 0, sizeof state);
    // Ctrl+letter gives the plain letter; Ctrl+Alt (AltGr) keeps the
    // layout's character.
    if (!((state[VK_MENU] & 0x80) && (state[VK_CONTROL] & 0x80))) {
        state[VK_CONTROL] = 0;
        state[VK_LCONTROL] = 0;
        state[VK_RCONTROL] = 0;
    }
    WORD out[2] = {0, 0};
    UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
    int n = ToAscii(static_cast<UINT>(vk), scan, state, out, 0);
    int code = n == 1 ? characterKeyCode(out[0] & 0xFF) : 0;
    int special = specialKeyCode(vk);
    return special ? special : code;
}

LRESULT CALLBACK toolkitWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWindow* w = reinterpret_cast<CWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!w) return DefWindowProcA(hwnd, msg, wParam, lParam);
    LRESULT filtered = 0;
    if (popupFilter(w, hwnd, msg, wParam, lParam, &filtered)) return filtered;
    switch (msg) {
        case WM_SIZE:
            w->resize();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            w->focus(msg == WM_SETFOCUS);
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT ps;
            HDC dc = BeginPaint(hwnd, &ps);
            w->paintWindow(dc, makeRect(ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right, ps.rcPaint.bottom));
            EndPaint(hwnd, &ps);
            return 1;
        }
        case WM_CLOSE:
            w->close();
            return 1;
        case WM_ACTIVATEAPP:
            if (w->app) {
                w->app->active = wParam == 1;
                w->app->onActivate();
            }
            break;
        case WM_MOUSEACTIVATE:
            if (w->flags & windowNoActivate) return MA_NOACTIVATE;
            if (CDockWindow* frame = getDockWindow(w)) {
                w->bringToFront(false);
                if (frame->window) frame->window->setFocusedChild(nullptr);
                return MA_ACTIVATE;
            }
            break;
        case WM_GETDLGCODE:
            return DLGC_WANTALLKEYS;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            int key = translateKey(static_cast<int>(wParam));
            int mods = keyModifiers(lParam);
            if (key != 0 || mods != 0) w->keyDown(key, mods);
            return 1;
        }
        case WM_SYSCHAR:
            // Alt+key already arrived as a key-down; the default handling
            // would beep for want of a system menu bar.
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            w->keyUp(translateKey(static_cast<int>(wParam)), keyModifiers(lParam));
            return 1;
        case WM_MOUSEMOVE:
            w->mouseMove(signedLow(lParam), signedHigh(lParam),
                         mouseModifiers(static_cast<uint32_t>(wParam)) | inputState.heldButton);
            return 1;
        case WM_LBUTTONDOWN: pressButton(w, mouseLeft, wParam, lParam); return 1;
        case WM_RBUTTONDOWN: pressButton(w, mouseRight, wParam, lParam); return 1;
        case WM_MBUTTONDOWN: pressButton(w, mouseMiddle, wParam, lParam); return 1;
        case WM_LBUTTONUP: releaseButton(w, mouseLeft, wParam, lParam); return 1;
        case WM_RBUTTONUP: releaseButton(w, mouseRight, wParam, lParam); return 1;
        case WM_MBUTTONUP: releaseButton(w, mouseMiddle, wParam, lParam); return 1;
        case WM_MOUSEWHEEL:
            wheelMessage(w, hwnd, wParam, lParam);
            return 1;
        case WM_DROPFILES:
            filesDropped(w, reinterpret_cast<HDROP>(wParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
