#pragma once
// Helpers of the processor windows' tests: choosing a popup menu's item by
// its text as a user would (pointer over it, click), and the file window
// answered with a typed name.

#include <windows.h>

#include <memory>
#include <string>

#include "../../framework/gui/win/gui_test_support.h"
#include "framework/gui/edit.h"
#include "framework/gui/file_window.h"
#include "framework/gui/menu.h"

namespace proctest {

// Once a popup is shown, clicks its item reading text (picked tells), or
// closes the popups when none comes.
inline std::unique_ptr<CWhenReady> pickWhenShown(CApp* app, const std::string& text, bool* picked) {
    return std::unique_ptr<CWhenReady>(new CWhenReady(
        app, [app] { return shownPopup(app) != nullptr; },
        [app, text, picked] {
            CMenu* m = static_cast<CMenu*>(shownPopup(app));
            for (int i = 0; i < m->items->count; ++i) {
                CMenuItem* item = m->itemAt(i);
                if (std::string(item->text.text()) != text) continue;
                const CPoint at = m->controlOrigin(item);
                // The pointer goes over the item, so the press counts there
                // for the double-click rule: a click where the pointer was
                // before (the chooser) soon after is no double click.
                const CPoint p = m->getPosition(false);
                SetCursorPos(p.x + at.x + 10, p.y + at.y + 8);
                PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 10, at.y + 8));
                postClick(m, at.x + 10, at.y + 8);
                *picked = true;
                return;
            }
            app->closePopups(nullptr);
        },
        [app] { app->closePopups(nullptr); }));
}

// Once the file window is shown (after *after is set), types the name and
// presses Return.
inline std::unique_ptr<CWhenReady> typeFileWhenShown(CApp* app, const std::string& name, bool* after, bool* typed) {
    return std::unique_ptr<CWhenReady>(new CWhenReady(
        app,
        [app, after] {
            return *after && dynamic_cast<CFileWindow*>(lastShownWindow(app)) && isShown(lastShownWindow(app));
        },
        [app, name, typed] {
            CFileWindow* f = static_cast<CFileWindow*>(lastShownWindow(app));
            f->nameField->text = name.c_str();
            postKey(f, VK_RETURN);
            *typed = true;
        },
        [app] {
            if (CWindow* f = lastShownWindow(app)) postKey(f, VK_ESCAPE);
        }));
}

}  // namespace proctest
