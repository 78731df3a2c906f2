#include <gtest/gtest.h>

#include "framework/gui/canvas.h"
#include "framework/gui/menu.h"
#include "gui_test_support.h"

namespace {

// Index of a window in the thread's top-level z-order, 0 the topmost.
int zIndexOf(CWindow* w) {
    int i = 0;
    for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
        if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
            if (h == w->hwnd) return i;
            ++i;
        }
    return -1;
}

// A window painted in one colour all over.
class COwnedSolid : public CWindow {
public:
    COwnedSolid(CApp* app, CWindow* owner, int32_t flags, Color c, int x, int y, int w, int h)
        : CWindow(app, owner, flags, "solid", x, y, w, h), colour(c) {
        onPaint = new CPaintDelegate(this, &COwnedSolid::paintSolid);
    }
    void paintSolid(CControl*, CCanvas* canvas, CRect r) { canvas->fillRect(colour, r); }
    Color colour;
};

// What the screen shows at a point of the window.
Color shownAt(CWindow* w, int x, int y) {
    CBitmap* shot = captureWindow(w);
    Color c = pixelAt(*shot, x, y);
    delete shot;
    return c;
}

class OwnedWindowsTest : public GuiTest {
protected:
    // The main loop for a while: Wine hears of a window raised on the
    // screen a moment after the raise.
    void settleOwnedWindows() {
        const DWORD start = GetTickCount();
        while (GetTickCount() - start < 400) {
            app.pumpMessages();
            app.tickTimers();
        }
    }
    void SetUp() override {
        owner = keep(new COwnedSolid(&app, nullptr, windowApp | windowNoFrame, rgbColor(0, 0, 255), 40, 40, 500, 400));
        owner->show(true);
        tool = keep(new COwnedSolid(&app, owner, windowNoFrame, rgbColor(255, 0, 0), 140, 140, 200, 150));
        tool->show(true);
        settleOwnedWindows();
    }
    // The owner takes the focus back, as a click on it does.
    void focusOwner() {
        SetActiveWindow(owner->hwnd);
        SetFocus(owner->hwnd);
        settleOwnedWindows();
    }
    COwnedSolid* owner = nullptr;
    COwnedSolid* tool = nullptr;
};

}  // namespace

TEST_F(OwnedWindowsTest, ToolWindowStaysAboveItsOwnerWhenTheOwnerTakesTheFocus) {
    ASSERT_LT(zIndexOf(tool), zIndexOf(owner));
    focusOwner();
    EXPECT_EQ(GetFocus(), owner->hwnd);
    EXPECT_LT(zIndexOf(tool), zIndexOf(owner));
    // The screen agrees: the tool window covers the owner where they overlap.
    EXPECT_EQ(shownAt(owner, 150, 150), rgbColor(255, 0, 0));
    EXPECT_EQ(shownAt(owner, 20, 20), rgbColor(0, 0, 255));

    // A second owned window keeps its place above the first.
    COwnedSolid* second = keep(new COwnedSolid(&app, owner, windowNoFrame, rgbColor(0, 255, 0), 200, 200, 200, 150));
    second->show(true);
    focusOwner();
    EXPECT_LT(zIndexOf(second), zIndexOf(tool));
    EXPECT_LT(zIndexOf(tool), zIndexOf(owner));
    EXPECT_EQ(shownAt(owner, 170, 170), rgbColor(0, 255, 0));
}

TEST_F(OwnedWindowsTest, MenuMadeBeforeTheOwnerTookTheFocusOpensAboveEveryWindow) {
    // The menu bar's menu is made with the window; it opens later, after a
    // click took the focus from a tool window to its owner.
    CMenu* menu = keep(new CMenu(&app, owner));
    menu->addItem(menuItemNormal, "One", nullptr);
    menu->addItem(menuItemNormal, "Two", nullptr);
    tool->focus(true);
    settleOwnedWindows();
    focusOwner();
    menu->move(150, 150);
    menu->show(false);
    settleOwnedWindows();
    EXPECT_LT(zIndexOf(menu), zIndexOf(tool));
    EXPECT_LT(zIndexOf(tool), zIndexOf(owner));
    EXPECT_EQ(GetFocus(), owner->hwnd);  // opening it took no focus
    menu->close();
}
