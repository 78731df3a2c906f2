// Controls a rebuild takes out while their window handles a message: a
// menu or dialog a handler runs ticks the timers, so a view's idle may
// rebuild under the control whose handler is still on the stack.
#include <gtest/gtest.h>

#include "framework/gui/menu.h"
#include "freed_memory.h"
#include "gui_test_support.h"

namespace {

// A control whose right release opens a menu of one entry handled by the
// control itself, and which reads its own fields after the menu is over.
class CMenuOpener : public CControl {
public:
    CMenuOpener(CWindow* w, int* deleted) : CControl(w), deleted(deleted) { name = "opener"; }
    ~CMenuOpener() override { ++*deleted; }
    void mouseUp(int, int, int buttons) override {
        if (!(buttons & mouseRight)) return;
        CMenu* menu = new CMenu(window->app, window);
        menu->deleteOnClose = true;
        menu->addItem(menuItemNormal, "Rename", new CDelegate(this, &CMenuOpener::onItem))->tag = 7;
        menu->move(0, 0);
        menu->showPopup();
        if (report) *report = name + CStr("/") + picked;
    }
    void onItem(CControl* item) { picked = name + CStr(":") + intToStr(item->tag); }
    int* deleted;
    CStr picked;
    CStr* report = nullptr;
};

class RetiredControlsTest : public GuiTest {};

}  // namespace

TEST_F(RetiredControlsTest, AControlRebuiltAwayWhileItsMenuRunsLivesUntilItsHandlerReturns) {
    PoisonedFrees poisoned;
    CWindow* w = keep(new CWindow(&app, nullptr, windowNoFrame, "View", 60, 60, 300, 200));
    w->show(true);
    CPanel* rows = addPanel(w, "rows", 0, 0, 300, 200);
    int deleted = 0;
    CMenuOpener* opener = new CMenuOpener(w, &deleted);
    opener->setBounds(10, 10, 100, 20);
    rows->addChild(opener);
    CStr seenAfter;
    opener->report = &seenAfter;
    int hiddenDuringMenu = -1, keptDuringMenu = -1;
    // Inside the menu's loop, as an idle would: the rows are rebuilt, then
    // the entry is clicked.
    CTimedAction rebuild(&app, 30, [&] {
        CMenu* m = static_cast<CMenu*>(lastShownWindow(&app));
        rows->deleteChildren();
        addControl(rows, "fresh", 10, 10, 100, 20);
        hiddenDuringMenu = opener->visible ? 0 : 1;
        keptDuringMenu = w->retiredCount();
        CMenuItem* item = m->itemAt(0);
        LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
        PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
        PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
    });
    CLoopWatchdog watchdog(&app);
    sendMouse(w, WM_RBUTTONDOWN, 20, 20, MK_RBUTTON);
    // The release's handler runs the menu; what it reads after comes from
    // the control the rebuild took out (a freed one would read 0xDD).
    sendMouse(w, WM_RBUTTONUP, 20, 20);
    EXPECT_EQ(seenAfter, CStr("opener/opener:7"));
    EXPECT_TRUE(rebuild.fired);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(hiddenDuringMenu, 1);
    EXPECT_EQ(keptDuringMenu, 1);
    // Gone once the release is handled.
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(w->retiredCount(), 0);
    EXPECT_EQ(rows->children->count, 1);
}

TEST_F(RetiredControlsTest, OutsideAnyHandlerARebuildDeletesAtOnceAndAWindowGoingTakesItsKeptControls) {
    CWindow* w = new CWindow(&app, nullptr, windowNoFrame, "View", 60, 60, 300, 200);
    w->show(true);
    int deleted = 0;
    w->addChild(new CMenuOpener(w, &deleted));
    w->deleteChildren();
    EXPECT_EQ(deleted, 1);
    w->addChild(new CMenuOpener(w, &deleted));
    {
        // A handler deletes its own window while the rebuild's controls are kept.
        CHandlingScope outer(w);
        w->deleteChildren();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(w->retiredCount(), 1);
        delete w;
        EXPECT_EQ(deleted, 2);
    }
}
