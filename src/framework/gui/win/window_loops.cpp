// The popup and modal loops. Both pump the same thread's queue as the main
// loop and tick the same software timers.

#include <windows.h>

#include "framework/gui/app.h"
#include "framework/gui/keyboard_layout.h"
#include "framework/gui/nested_loops.h"
#include "framework/gui/window.h"

namespace {

bool isPopupWindow(CApp* app, HWND h) {
    CListNode* node = nullptr;
    while (CWindow* w = static_cast<CWindow*>(app->popups->next(node)))
        if (w->hwnd == h) return true;
    return false;
}

bool isButtonPress(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
}

bool isModalBlockedPress(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDOWN || msg == WM_NCLBUTTONDOWN ||
           msg == WM_NCRBUTTONDOWN;
}

// A drag that runs (or is being dropped) when a modal window opens belongs
// to the windows below it: the modal window's presses and releases neither
// drop nor end it. Without this, a question that a drop handler asks and
// the user answers with a click would drop the items once more. The drag
// is taken back when the window closes; one started inside it ends there.
class CDragAside {
public:
    explicit CDragAside(CApp* app)
        : app(app), depth(inputState.asideDepth++), source(inputState.dragSource), list(inputState.dragList) {
        // Past the slots the target is let go: the drag goes on without one.
        if (depth < kSlots) inputState.asideTargets[depth] = inputState.dropTarget;
        inputState.dragSource = nullptr;
        inputState.dropTarget = nullptr;
        inputState.dragList = nullptr;
    }
    ~CDragAside() {
        if (inputState.dragList && app) app->endDrag();
        inputState.dragSource = source;
        inputState.dropTarget = nullptr;
        if (depth < kSlots) {
            inputState.dropTarget = inputState.asideTargets[depth];
            inputState.asideTargets[depth] = nullptr;
        }
        inputState.dragList = list;
        --inputState.asideDepth;
    }
    CDragAside(const CDragAside&) = delete;
    CDragAside& operator=(const CDragAside&) = delete;

private:
    static constexpr int kSlots = sizeof(inputState.asideTargets) / sizeof(inputState.asideTargets[0]);
    CApp* app;
    int depth;
    CControl* source;
    CList* list;
};

}  // namespace

void CWindow::showPopup() {
    if (!app) return;
    bool first = app->popups->count == 0;
    app->popups->addUnique(this);
    app->currentPopup = this;
    if (onPopup) onPopup->fire(this);
    releaseMouseCapture();
    show(false);
    if (!first) return;  // a sub-popup returns at once; the first loop serves it
    CFineTimerScope fineTimer;
    CNestedLoopScope nested;
    MSG msg;
    while (visible) {
        while (visible && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_KEYDOWN) {
                CWindow* last = static_cast<CWindow*>(app->popups->last());
                if (last) msg.hwnd = last->hwnd;
            } else if (isButtonPress(msg.message) && !isPopupWindow(app, msg.hwnd)) {
                // A press outside every popup closes them all and reaches nobody.
                app->closePopups(nullptr);
                continue;
            }
            translateKeyMessage(&msg);
            DispatchMessageA(&msg);
        }
        app->tickTimers();
    }
    if (deleteOnClose) delete this;
}

void CWindow::showModal() {
    releaseMouseCapture();
    CDragAside drag(app);
    show(true);
    CFineTimerScope fineTimer;
    CNestedLoopScope nested;
    MSG msg;
    while (visible) {
        if (app && app->active && !hasFocus()) focus(true);
        while (visible && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            bool elsewhere = msg.hwnd != hwnd && !IsChild(hwnd, msg.hwnd);
            if (isModalBlockedPress(msg.message) && elsewhere) continue;
            if (msg.message == WM_KEYDOWN || msg.message == WM_CHAR) msg.hwnd = hwnd;
            translateKeyMessage(&msg);
            DispatchMessageA(&msg);
        }
        if (app) app->tickTimers();
        else Sleep(idleSleep);
    }
}
