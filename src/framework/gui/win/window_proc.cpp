// The one window procedure of the program: system messages to the window's
// operations, keys to the toolkit's codes, presses to button bits.

#include <windows.h>

#include <vector>

#include "framework/gui/app.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/keyboard_layout.h"
#include "framework/gui/window.h"

int(__stdcall* translateKeyMessage)(const tagMSG* msg) = TranslateMessage;
int(__stdcall* keyboardToUnicode)(unsigned, unsigned, const unsigned char*, wchar_t*, int, unsigned) = ToUnicode;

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
        CHandlingScope scope(target);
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

// A dropped path in the ANSI code page, whole however long. Characters the
// code page cannot hold become '?', which no file name contains, so the
// receiver can tell such a path from a missing file (no best-fit letter
// stands in for them and names another file).
CStr droppedPath(HDROP drop, UINT index) {
    const UINT length = DragQueryFileW(drop, index, nullptr, 0);
    if (length == 0) return CStr();
    std::vector<wchar_t> wide(length + 1, 0);
    if (!DragQueryFileW(drop, index, wide.data(), length + 1)) return CStr();
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), -1, nullptr, 0, "?", nullptr);
    if (bytes <= 0) return CStr();
    std::vector<char> ansi(bytes, 0);
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), -1, ansi.data(), bytes, "?", nullptr);
    return CStr(ansi.data());
}

void filesDropped(CWindow* w, HDROP drop) {
    CApp* app = w->app;
    if (!app) {
        DragFinish(drop);
        return;
    }
    app->beginDrag(w);
    UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
        const CStr path = droppedPath(drop, i);
        if (path.isEmpty()) continue;
        CDropItem* item = new CDropItem;
        item->name = path;
        item->path = path;
        app->dragItems()->add(item);
    }
    DragFinish(drop);
    CPoint c = cursorPosition();
    CPoint p = w->getPosition(false);
    // A drop from the desktop carries no keys: Shift or Alt held for the
    // shell's own use must not turn a replacing drop into an adding one.
    w->dropAt(c.x - p.x, c.y - p.y, 0);
    app->endDrag();
}

bool isModifierKey(int vk) {
    switch (vk) {
        case VK_SHIFT: case VK_CONTROL: case VK_MENU: case VK_LSHIFT: case VK_RSHIFT: case VK_LCONTROL:
        case VK_RCONTROL: case VK_LMENU: case VK_RMENU: case VK_LWIN: case VK_RWIN: case VK_CAPITAL:
        case VK_NUMLOCK: case VK_SCROLL:
            return true;
        default:
            return false;
    }
}

// The characters of one key press. The loops' TranslateMessage has put
// them in the queue as character messages (a dead key as a dead-character
// message) right behind the key-down; they are taken out here, matched by
// the key's scan code, so the layout's dead-key state is used once.
struct KeyCharacters {
    int count = 0;
    int codes[4] = {0, 0, 0, 0};
    MSG taken[4] = {};
    bool dead = false;
};

KeyCharacters takeKeyCharacters(UINT keyMessage, LPARAM keyLParam) {
    const LPARAM kScanBits = 0x01FF0000;  // scan code and extended-key bit
    UINT first = keyMessage == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    UINT last = keyMessage == WM_SYSKEYDOWN ? WM_SYSDEADCHAR : WM_DEADCHAR;
    KeyCharacters k;
    MSG m;
    while (k.count < 4 && PeekMessageA(&m, nullptr, first, last, PM_NOREMOVE | PM_NOYIELD)) {
        if ((m.lParam & kScanBits) != (keyLParam & kScanBits)) break;
        PeekMessageA(&m, nullptr, first, last, PM_REMOVE | PM_NOYIELD);
        if (m.message == last) {
            k.dead = true;
            break;
        }
        k.taken[k.count] = m;
        k.codes[k.count++] = characterKeyCode(static_cast<int>(m.wParam & 0xFF));
    }
    return k;
}

// Key codes of the keys now down, by virtual key: a release reports what
// its press did, without asking the layout again.
int gKeyDownCodes[256];

void keyPressed(CWindow* w, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    int vk = static_cast<int>(wParam & 0xFF);
    int mods = keyModifiers(lParam);
    KeyCharacters chars = takeKeyCharacters(msg, lParam);
    // Ctrl without Alt turns letters into control characters: the toolkit
    // wants the plain letter. Ctrl+Alt is AltGr and keeps the layout's.
    bool ctrlOnly = GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0;
    int special = specialKeyCode(vk);
    int codes[4] = {0, 0, 0, 0};
    int n = 1;
    if (special) {
        codes[0] = special;
    } else if (chars.dead || isModifierKey(vk)) {
        codes[0] = 0;  // a dead key waits for the next key, like a modifier
    } else if (chars.count > 0 && !ctrlOnly) {
        n = chars.count;
        for (int i = 0; i < n; ++i) codes[i] = chars.codes[i];
    } else {
        codes[0] = translateKey(vk);  // sent without the loop's translation, or Ctrl+key
    }
    gKeyDownCodes[vk] = codes[n - 1];
    bool handled = false;
    for (int i = 0; i < n; ++i)
        if (codes[i] != 0 || mods != 0) handled = w->keyDown(codes[i], mods) || handled;
    // A system key nobody took leaves its characters to the default
    // procedure (Alt+Space opens the system menu); one that was taken is
    // swallowed, or the default would beep for want of a menu.
    if (msg == WM_SYSKEYDOWN && !handled)
        for (int i = 0; i < chars.count; ++i)
            DefWindowProcA(hwnd, chars.taken[i].message, chars.taken[i].wParam, chars.taken[i].lParam);
}

void keyReleased(CWindow* w, WPARAM wParam, LPARAM lParam) {
    int vk = static_cast<int>(wParam & 0xFF);
    int special = specialKeyCode(vk);
    int code = special ? special : gKeyDownCodes[vk];
    gKeyDownCodes[vk] = 0;
    w->keyUp(code, keyModifiers(lParam));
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
    int special = specialKeyCode(vk);
    if (special) return special;
    BYTE state[256];
    if (!GetKeyboardState(state)) memset(state, 0, sizeof state);
    // Ctrl+letter gives the plain letter; Ctrl+Alt (AltGr) keeps the
    // layout's character.
    if (!((state[VK_MENU] & 0x80) && (state[VK_CONTROL] & 0x80))) {
        state[VK_CONTROL] = 0;
        state[VK_LCONTROL] = 0;
        state[VK_RCONTROL] = 0;
    }
    // Looked up without using up a dead key the layout holds: the loops'
    // TranslateMessage has already taken this key through the layout.
    wchar_t out[4] = {0, 0, 0, 0};
    UINT scan = MapVirtualKeyA(static_cast<UINT>(vk), 0);
    int n = keyboardToUnicode(static_cast<UINT>(vk), scan, state, out, 4, keyboardKeepState);
    if (n != 1) return 0;
    char ansi[4] = {0, 0, 0, 0};
    BOOL lossy = FALSE;
    int m = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, out, 1, ansi, sizeof ansi, nullptr, &lossy);
    return m == 1 && !lossy ? characterKeyCode(static_cast<unsigned char>(ansi[0])) : 0;
}

LRESULT CALLBACK toolkitWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    CWindow* w = reinterpret_cast<CWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (!w) return DefWindowProcA(hwnd, msg, wParam, lParam);
    // Controls a rebuild takes out while the message is handled (a menu
    // or dialog a handler runs ticks the views' idles) live until it ends.
    CHandlingScope scope(w);
    LRESULT filtered = 0;
    if (popupFilter(w, hwnd, msg, wParam, lParam, &filtered)) return filtered;
    switch (msg) {
        case WM_SIZE:
            w->resize();
            return 0;
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
            // The window taking the focus may be raised above the windows
            // it owns.
            if (msg == WM_SETFOCUS) watchOwnedWindows(hwnd);
            w->focus(msg == WM_SETFOCUS);
            return 1;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE) watchOwnedWindows(hwnd);
            break;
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
        case WM_SYSKEYDOWN:
            keyPressed(w, hwnd, msg, wParam, lParam);
            return 1;
        case WM_KEYUP:
        case WM_SYSKEYUP:
            keyReleased(w, wParam, lParam);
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
        case WM_CAPTURECHANGED:
            if (!inputState.releasingCapture && reinterpret_cast<HWND>(lParam) != hwnd) w->captureLost();
            return 0;
        case WM_DROPFILES:
            filesDropped(w, reinterpret_cast<HDROP>(wParam));
            return 0;
        default:
            break;
    }
    return DefWindowProcA(hwnd, msg, wParam, lParam);
}
