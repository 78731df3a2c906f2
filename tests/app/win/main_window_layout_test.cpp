// The main window's layout with the page tabs in the menu bar and in their
// own strip, and the page tabs' right-click menu, driven by real messages.
#include <windows.h>

#include <string>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/docker.h"
#include "app/page_tabs.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/scroll_bar.h"
#include "setup/browser/win/browser.h"
#include "shell_fixture.h"

namespace {

class LayoutWindow : public ShellFixture {
protected:
    void show() {
        window->show(true);
        window->setSize(900, 500);
        pumpPending();
        window->resize();
        pumpPending();
    }
    // The page-tab menu a right click opens, and where; "" when none opened.
    struct OpenedMenu {
        std::string items;
        CPoint at = {0, 0};
        CPoint cursor = {0, 0};
    };
    template <class Click>
    OpenedMenu rightClickMenu(Click click) {
        OpenedMenu opened;
        CWhenReady look(
            app, [this] { return shownPopup(app) != nullptr; },
            [this, &opened] {
                CMenu* menu = static_cast<CMenu*>(shownPopup(app));
                opened.items = menuItemTexts(menu);
                opened.at = menu->getPosition(false);
                POINT p;
                GetCursorPos(&p);
                opened.cursor = makePoint(p.x, p.y);
                app->closePopups(nullptr);
            },
            nullptr, 3000);
        CLoopWatchdog watchdog(app, 4000);
        click();
        return opened;
    }
};

class LayoutStrip : public LayoutWindow {
protected:
    void writeSettings(CIniFile& i) override { i.writeInt(CStr("options"), CStr("editor-tabs-menu"), 0); }
};

// Tabs in the menu bar: the browser and the scroll bar at the top of the
// area below the main bar, the docker 4 pixels lower; with their own strip
// all three start 28 pixels down (4 + the strip's 18 + 2 + 4).
TEST_F(LayoutWindow, TheDockerStartsBelowTheTabSpacer) {
    show();
    ASSERT_TRUE(window->browser && window->vScroll && window->docker);
    const CPoint browser = window->controlOrigin(window->browser);
    EXPECT_EQ(window->browser->y, 0);
    EXPECT_EQ(window->vScroll->y, 0);
    EXPECT_EQ(window->docker->y, browser.y + 4);
    EXPECT_EQ(window->controlOrigin(window->content).y, browser.y + 4);
    // Beside the browser and its splitter, short of the scroll bars.
    EXPECT_EQ(window->docker->x, window->controlOrigin(window->browser).x + window->browser->width + 4);
    EXPECT_EQ(window->controlOrigin(window->hScroll).y, window->docker->y + window->docker->height);
    EXPECT_EQ(window->controlOrigin(window->vScroll).x, window->docker->x + window->docker->width);
}

TEST_F(LayoutStrip, TheDockerStartsBelowTheTabSpacer) {
    show();
    ASSERT_TRUE(window->tabStrip);
    EXPECT_EQ(window->tabStrip->x, 0);
    EXPECT_EQ(window->tabStrip->y, 4);
    EXPECT_EQ(window->tabStrip->width, window->controlOrigin(window->vScroll).x + 16 -
                                           window->controlOrigin(window->tabStrip).x);
    EXPECT_EQ(window->browser->y, 28);
    EXPECT_EQ(window->vScroll->y, 28);
    const CPoint strip = window->controlOrigin(window->tabStrip);
    EXPECT_EQ(window->docker->y, strip.y - 4 + 28);
}

// A right click on a page tab of the menu bar shows that page, then the
// page menu at the mouse.
TEST_F(LayoutWindow, ARightClickOnAMenuBarTabShowsThePageMenuAtTheMouse) {
    show();
    const int32_t tracks = window->addPage(CStr("Tracks"));
    const int32_t drums = window->addPage(CStr("Drums"));
    window->showPage(window->docker->page(tracks));
    window->buildMenuBar();
    pumpPending();
    CMenuBarItem* tab = nullptr;
    for (int i = 0; window->mainMenuBar->itemAt(i); ++i)
        if (window->mainMenuBar->itemAt(i)->isTab && window->mainMenuBar->itemAt(i)->caption == CStr("Drums"))
            tab = window->mainMenuBar->itemAt(i);
    ASSERT_NE(tab, nullptr);
    const CRect r = tab->getRectInWindow();
    const int x = (r.left + r.right) / 2 + 3, y = (r.top + r.bottom) / 2;
    const OpenedMenu menu = rightClickMenu([&] {
        sendMouse(window, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, x, y, 0);
        pumpPending();
        window->timer();  // the switch waits for the tick (the bar is rebuilt)
    });
    EXPECT_EQ(window->shownPage(), drums);
    EXPECT_EQ(menu.items, "Add|Delete|---|Rename...");
    EXPECT_EQ(menu.at.x, menu.cursor.x);
    EXPECT_EQ(menu.at.y, menu.cursor.y);
}

// The wheel anywhere over the tab strip steps through the pages, over
// its Undo button as over the tabs.
TEST_F(LayoutStrip, TheWheelOverTheStripStepsThroughThePages) {
    show();
    for (const char* n : {"A", "B", "C"}) window->addPage(CStr(n));
    window->currentPage = 2;
    const CPoint strip = window->controlOrigin(window->tabStrip);
    sendWheel(window, strip.x + 10, strip.y + 9, -120);  // over "Undo"
    EXPECT_EQ(window->currentPage, 3);
    sendWheel(window, strip.x + 10, strip.y + 9, 120);
    EXPECT_EQ(window->currentPage, 2);
}

TEST_F(LayoutStrip, ARightClickOnAStripTabShowsThePageMenuAtTheMouse) {
    show();
    const int32_t tracks = window->addPage(CStr("Tracks"));
    window->addPage(CStr("Drums"));
    for (int i = 0; i < window->pageCount(); ++i) window->docker->page(i)->value = 60;
    window->showPage(window->docker->page(0));
    pumpPending();
    const CPoint o = window->controlOrigin(window->pageTabs);
    const bool modular = window->docker->isModularTabShown();
    const int x = o.x + (tracks - (modular ? 0 : 1)) * 60 + 20, y = o.y + 9;
    const OpenedMenu menu = rightClickMenu([&] {
        sendMouse(window, WM_RBUTTONDOWN, x, y, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, x, y, 0);
        pumpPending();
    });
    EXPECT_EQ(window->shownPage(), tracks);
    EXPECT_EQ(menu.items, "Add|Delete|---|Rename...");
    EXPECT_EQ(menu.at.x, menu.cursor.x);
    EXPECT_EQ(menu.at.y, menu.cursor.y);
}

}  // namespace
