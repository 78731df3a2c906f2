// Owned windows above their owner: a tool window or a menu that falls
// behind the window that owns it cannot be reached any more. Windows keeps
// them above it itself. Wine without a window manager raises a top-level
// window that takes the focus on the screen alone, and its own stacking
// follows only when the screen reports the uncovered area, a moment later
// and with no message to the window: so the owner is watched for a while
// after it took the focus.
#include <windows.h>

#include <algorithm>
#include <vector>

#include "framework/gui/window.h"

namespace {

const DWORD kWatchMs = 1000;  // the screen reports well within this
HWND gWatched = nullptr;
DWORD gWatchStart = 0;

bool isOwnedBy(HWND h, HWND owner) {
    for (HWND o = GetWindow(h, GW_OWNER); o; o = GetWindow(o, GW_OWNER))
        if (o == owner) return true;
    return false;
}

BOOL CALLBACK collectOwned(HWND h, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(h);
    return TRUE;
}

}  // namespace

void raiseOwnedWindows(HWND__* owner) {
    if (!owner || (GetWindowLongA(owner, GWL_STYLE) & WS_CHILD)) return;
    const DWORD thread = GetWindowThreadProcessId(owner, nullptr);
    // The shown windows it owns, from one listing of the thread's windows:
    // each step of a walk down the screen's stacking asks the window system
    // once, and this runs on every show and focus change.
    std::vector<HWND> owned;
    EnumThreadWindows(thread, collectOwned, reinterpret_cast<LPARAM>(&owned));
    owned.erase(std::remove_if(owned.begin(), owned.end(),
                               [owner](HWND h) { return h == owner || !IsWindowVisible(h) || !isOwnedBy(h, owner); }),
                owned.end());
    if (owned.empty()) return;
    // Usually they are all above it, and the walk ends at the owner.
    size_t above = 0;
    HWND h = GetTopWindow(nullptr);
    for (; h && h != owner; h = GetWindow(h, GW_HWNDNEXT))
        if (std::find(owned.begin(), owned.end(), h) != owned.end()) ++above;
    if (!h || above == owned.size()) return;
    // One fell below: all of them, topmost first, in their order.
    owned.clear();
    for (h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (h == owner || GetWindowThreadProcessId(h, nullptr) != thread) continue;
        if (IsWindowVisible(h) && isOwnedBy(h, owner)) owned.push_back(h);
    }
    // Bottom first, each to the top: their order among themselves stays.
    for (auto it = owned.rbegin(); it != owned.rend(); ++it)
        SetWindowPos(*it, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void watchOwnedWindows(HWND__* window) {
    HWND root = window ? GetAncestor(window, GA_ROOT) : nullptr;
    if (!root) return;
    gWatched = root;
    gWatchStart = GetTickCount();
    raiseOwnedWindows(root);
}

void checkOwnedWindows() {
    if (!gWatched) return;
    if (GetTickCount() - gWatchStart > kWatchMs || !IsWindow(gWatched)) {
        gWatched = nullptr;
        return;
    }
    raiseOwnedWindows(gWatched);
}
