#include <gtest/gtest.h>

#include <functional>

#include "framework/gui/canvas.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "gui_test_support.h"

namespace {

// Runs a step from the software timers, so a test can act while a popup
// loop is running.
class CProbe : public CControl {
public:
    explicit CProbe(std::function<void()> f) : CControl(nullptr), step(std::move(f)) {}
    void timer() override { step(); }
    std::function<void()> step;
};

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        w = new CWindow(&app, nullptr, windowNoFrame, "main", 40, 40, 560, 420);
        w->show(true);
        holdKeys({});
        setTestClock(1000);
    }
    void TearDown() override {
        app.closePopups(nullptr);
        for (CProbe* p : probes) {
            app.stopTimer(p);
            delete p;
        }
        delete menu;
        delete w;
        restoreClock();
    }
    CMenu* newMenu() {
        menu = new CMenu(&app, w);
        return menu;
    }
    CMenuItem* add(CMenu* m, const char* text, int kind = menuItemNormal) {
        return m->addItem(kind, text, new CDelegate(&log, &CEventLog::change));
    }
    // Calls f after ms of software-timer time.
    void at(int ms, std::function<void()> f) {
        CProbe* p = new CProbe(std::move(f));
        probes.push_back(p);
        app.startTimer(p, ms, false);
    }
    // Input posted to a menu, in its own window coordinates, taken by the popup loop.
    void postMove(CMenu* m, CMenuItem* item, int dx = 8, int dy = 8) {
        PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(m->client->x + item->x + dx, m->client->y + item->y + dy));
    }
    void postClick(CMenu* m, CMenuItem* item, int dx = 8, int dy = 8) {
        LPARAM at = MAKELPARAM(m->client->x + item->x + dx, m->client->y + item->y + dy);
        PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
        PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
    }
    void postKey(int vk) { PostMessageA(w->hwnd, WM_KEYDOWN, vk, 1 | (MapVirtualKeyA(vk, 0) << 16)); }
    void pressKey(CWindow* target, int vk) { sendKeyDown(target, vk); }

    CApp app;
    CWindow* w = nullptr;
    CMenu* menu = nullptr;
    CEventLog log;
    std::vector<CProbe*> probes;
};

}  // namespace

TEST_F(MenuTest, LayoutHasAMinimumWidthAndColumns) {
    CMenu* m = newMenu();
    add(m, "a");
    add(m, "", menuItemSeparator);
    add(m, "b");
    m->move(100, 100);
    m->show(false);
    EXPECT_EQ(m->getSize().x, 64 + 6);  // narrow texts: the minimum wins
    EXPECT_EQ(m->getSize().y, 16 + 8 + 16 + 6);
    EXPECT_EQ(m->itemAt(1)->y, 16);
    EXPECT_EQ(m->itemAt(1)->height, 8);
    EXPECT_EQ(m->itemAt(2)->y, 24);
    m->close();

    // A wide item widens its column; a new column starts at y 0 to its right.
    CMenuItem* wide = add(m, "A much longer item text");
    CMenuItem* next = add(m, "x");
    next->newColumn = true;
    CMenu* sub = m->addSubMenu("sub");
    m->show(false);
    int wideWidth = m->canvas->textWidth("A much longer item text") + 44;
    EXPECT_EQ(m->itemAt(0)->width, wideWidth);  // the whole column takes it
    EXPECT_EQ(wide->width, wideWidth);
    EXPECT_EQ(next->x, wideWidth);
    EXPECT_EQ(next->y, 0);
    EXPECT_EQ(m->itemAt(5)->y, 16);
    int subWidth = maxInt(64, m->canvas->textWidth("sub") + 44 + 16);  // room for the arrow
    EXPECT_EQ(m->itemAt(5)->width, subWidth);
    EXPECT_EQ(m->getSize().x, wideWidth + subWidth + 6);
    EXPECT_EQ(m->getSize().y, 16 * 3 + 8 + 6);  // the taller first column
    EXPECT_NE(sub, nullptr);
}

TEST_F(MenuTest, TallMenuScrollsWithArrows) {
    CMenu* m = newMenu();
    for (int i = 0; i < 80; ++i) add(m, "row");
    m->move(10, 10);
    m->show(false);
    CRect work = getWorkArea();
    int workHeight = work.bottom - work.top;
    // Its height becomes the work area's, framed, and the content scrolls
    // 34 pixels past what overflows: the last row ends at the client's
    // bottom, above the down arrow.
    EXPECT_EQ(m->scrollRange, 80 * 16 - workHeight + 34);
    EXPECT_EQ(m->getSize().y, workHeight + 6);
    // Moved up so that its bottom meets the work area's; nothing pulls its
    // top edge back inside, so the 6 frame pixels lie above the work area.
    EXPECT_EQ(m->getPosition(false).y, work.bottom - (workHeight + 6));
    EXPECT_EQ(m->getPosition(false).y, work.top - 6);
    ASSERT_NE(m->upArrow, nullptr);
    ASSERT_NE(m->downArrow, nullptr);
    EXPECT_EQ(m->client->y, 20);
    EXPECT_EQ(m->client->height, workHeight + 6 - 40);
    EXPECT_EQ(m->client->height + m->scrollRange, 80 * 16);
    EXPECT_EQ(m->downArrow->y + m->downArrow->height, m->getSize().y - 3);
    // Keys scroll the selection into view.
    pressKey(m, VK_END);
    EXPECT_EQ(m->selected, 79);
    EXPECT_EQ(m->client->scrollY, 79 * 16 - m->client->height + 16);
    pressKey(m, VK_HOME);
    EXPECT_EQ(m->client->scrollY, 0);
    // Holding the down arrow scrolls by 16 every 30 ms, up to the range.
    CPoint arrow = {m->downArrow->x + 5, m->downArrow->y + 5};
    sendMouse(m, WM_LBUTTONDOWN, arrow.x, arrow.y, MK_LBUTTON);
    for (int i = 0; i < 9; ++i) app.tickTimers();
    EXPECT_EQ(m->client->scrollY, 48);
    sendMouse(m, WM_LBUTTONUP, arrow.x, arrow.y, 0);
    for (int i = 0; i < 9; ++i) app.tickTimers();
    EXPECT_EQ(m->client->scrollY, 48);
    m->close();
}

// Only a menu higher than the work area scrolls: one exactly as high shows
// whole, without arrows.
TEST_F(MenuTest, AMenuAsHighAsTheWorkAreaDoesNotScroll) {
    const CRect work = getWorkArea();
    const int workHeight = work.bottom - work.top;
    if (workHeight % 8 != 0) GTEST_SKIP() << "work area not a multiple of 8 high";
    CMenu* m = newMenu();
    for (int i = 0; i < workHeight / 16; ++i) add(m, "row");
    if (workHeight % 16) add(m, "", menuItemSeparator);
    m->move(10, 10);
    m->show(false);
    EXPECT_EQ(m->nextY, workHeight);
    EXPECT_EQ(m->scrollRange, 0);
    EXPECT_EQ(m->upArrow, nullptr);
    EXPECT_EQ(m->downArrow, nullptr);
    EXPECT_EQ(m->getSize().y, workHeight + 6);
    EXPECT_EQ(m->client->y, 3);
    m->close();
}

TEST_F(MenuTest, KeysMoveTheSelectionOverSeparatorsAndChoices) {
    CMenu* m = newMenu();
    add(m, "first");
    add(m, "", menuItemSeparator);
    add(m, "second");
    CMenuItem* choices = add(m, "", menuItemChoices);
    choices->choiceCount = 3;
    add(m, "last");
    m->move(100, 100);
    m->show(false);
    struct Step {
        int vk;
        int selected, column;
    };
    const Step steps[] = {
        {VK_UP, 4, -1},    // nothing selected: the last item
        {VK_DOWN, 4, -1},  // the last stays selected
        {VK_HOME, 0, -1},
        {VK_DOWN, 2, -1},  // over the separator
        {VK_DOWN, 3, 0},   // a choice row is entered at its first choice
        {VK_DOWN, 3, 1},
        {VK_DOWN, 3, 2},
        {VK_DOWN, 4, -1},
        {VK_UP, 3, 2},  // and from below at its last
        {VK_UP, 3, 1},
        {VK_END, 4, -1},
        {VK_HOME, 0, -1},
        {VK_UP, 0, -1},  // nothing above the first
    };
    for (const Step& s : steps) {
        pressKey(m, s.vk);
        EXPECT_EQ(m->selected, s.selected) << "vk " << s.vk;
        EXPECT_EQ(m->selectedColumn, s.column) << "vk " << s.vk;
    }
    // The wheel moves the selection against its direction and puts the
    // pointer 8 pixels into the chosen item, or line of a choice row.
    sendWheel(m, 20, 10, -120);
    EXPECT_EQ(m->selected, 2);
    sendWheel(m, 20, 30, -120);
    EXPECT_EQ(m->selectedColumn, 0);
    CPoint mp = m->getPosition(false);
    EXPECT_EQ(cursorPosition().x, mp.x + m->client->x + choices->x + 8);
    EXPECT_EQ(cursorPosition().y, mp.y + m->client->y + choices->y + 8);
    sendWheel(m, 20, 30, -120);
    EXPECT_EQ(cursorPosition().y, mp.y + m->client->y + choices->y + 16 + 8);
    sendWheel(m, 20, 30, 120);
    sendWheel(m, 20, 30, 120);
    EXPECT_EQ(m->selected, 2);
    pressKey(m, VK_HOME);
    // Space on a choice row activates it with the chosen line in the tag.
    pressKey(m, VK_DOWN);
    pressKey(m, VK_DOWN);
    pressKey(m, VK_DOWN);
    ASSERT_EQ(m->selectedColumn, 1);
    pressKey(m, VK_SPACE);
    EXPECT_EQ(choices->tag, 1);
    EXPECT_EQ(log.lines.size(), 1u);
    m->close();
}

TEST_F(MenuTest, HoverOpensTheSubMenuAfterTheDelayWhichMovingRestarts) {
    CMenu* m = newMenu();
    CMenuItem* plain = add(m, "Plain item");
    CMenu* sub = m->addSubMenu("More");
    CMenuItem* subItem = m->itemAt(1);
    add(sub, "Inner one");
    add(sub, "Inner two");
    m->move(w->getPosition(false).x + 20, w->getPosition(false).y + 20);
    postMove(m, subItem);
    bool openAt150 = true, openAt300 = true, openAt500 = false;
    at(150, [&] {
        openAt150 = sub->visible;
        postMove(m, plain);
        postMove(m, subItem);  // back again: the delay starts anew
    });
    at(300, [&] { openAt300 = sub->visible; });
    at(500, [&] {
        openAt500 = sub->visible;
        postMove(sub, sub->itemAt(1));
    });
    // The built-in look paints selected items like the others; a look with
    // a blue selection and white symbols shows what is selected.
    CLookSettings savedMenu = lookMenu, savedSel = lookMenuSel;
    lookMenuSel.setFillColor(rgbColor(0, 0, 200));
    lookMenuSel.setSymbolColor(colorWhite);
    lookMenu.setSymbolColor(colorWhite);
    Color parentItem = 0, hoveredItem = 0, otherItem = 0, arrowPixel = 0;
    at(560, [&] {
        saveScreenshot(w, "menu_with_sub_menu");
        CBitmap* shot = captureWindow(m);
        parentItem = pixelAt(*shot, m->client->x + subItem->x + 4, m->client->y + subItem->y + 2);
        otherItem = pixelAt(*shot, m->client->x + plain->x + 4, m->client->y + plain->y + 2);
        // The right arrow's tip column, in the middle of the item's last 16 pixels.
        arrowPixel = colorBlack;
        for (int x = subItem->width - 16; x < subItem->width; ++x)
            if (pixelAt(*shot, m->client->x + x, m->client->y + subItem->y + 8) == colorWhite) arrowPixel = colorWhite;
        delete shot;
        shot = captureWindow(sub);
        hoveredItem = pixelAt(*shot, sub->client->x + 4, sub->client->y + sub->itemAt(1)->y + 2);
        delete shot;
        postClick(sub, sub->itemAt(1));
    });
    CLoopWatchdog guard(&app);
    m->showPopup();  // returns when the click closed every menu
    EXPECT_FALSE(guard.fired);
    static_cast<CLookSettings&>(lookMenu) = savedMenu;
    static_cast<CLookSettings&>(lookMenuSel) = savedSel;
    EXPECT_EQ(parentItem, rgbColor(0, 0, 200));  // the item that opened the sub-menu stays selected
    EXPECT_EQ(hoveredItem, rgbColor(0, 0, 200));
    EXPECT_EQ(otherItem, colorBlack);
    EXPECT_EQ(arrowPixel, colorWhite);
    EXPECT_FALSE(openAt150);
    EXPECT_FALSE(openAt300);
    EXPECT_TRUE(openAt500);
    EXPECT_FALSE(m->visible);
    EXPECT_FALSE(sub->visible);
    EXPECT_EQ(log.joined(), "change Inner two");
    // The sub-menu opened to the right of its item, 3 pixels up.
    CPoint mp = m->getPosition(false), sp = sub->getPosition(false);
    EXPECT_EQ(sp.x, mp.x + subItem->x + subItem->width + 3);
    EXPECT_EQ(sp.y, mp.y + m->client->y + subItem->y - 3);
}

TEST_F(MenuTest, SubMenuNearTheRightEdgeOpensToTheLeft) {
    CMenu* m = newMenu();
    CMenu* sub = m->addSubMenu("More");
    add(sub, "Inner");
    CRect work = getWorkArea();
    m->move(work.right - 100, 200);
    at(50, [&] {
        postKey(VK_DOWN);
        postKey(VK_RIGHT);  // opens the sub-menu with its first item selected
    });
    CPoint subPos = {0, 0};
    int subSelected = -2;
    at(200, [&] {
        subPos = sub->getPosition(false);
        subSelected = sub->selected;
        postKey(VK_LEFT);  // closes the sub-menu only
    });
    bool subOpenAfterLeft = true, menuOpenAfterLeft = false;
    at(300, [&] {
        subOpenAfterLeft = sub->visible;
        menuOpenAfterLeft = m->visible;
        postKey(VK_ESCAPE);
    });
    CLoopWatchdog guard(&app);
    m->showPopup();
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(subSelected, 0);
    int mx = work.right - 100;
    // From where it would have opened, moved left by the widths of both menus less 6.
    int opened = mx + m->itemAt(0)->width + 3;
    EXPECT_EQ(subPos.x, opened + 6 - m->getSize().x - sub->getSize().x);
    EXPECT_LT(subPos.x + sub->getSize().x, mx + 6);
    EXPECT_FALSE(subOpenAfterLeft);
    EXPECT_TRUE(menuOpenAfterLeft);
    EXPECT_FALSE(m->visible);
    EXPECT_EQ(log.joined(), "");
}

TEST_F(MenuTest, CheckBoxItemsToggleInPlaceOrCloseOnReturn) {
    CMenu* m = newMenu();
    CMenuItem* box = add(m, "Option");
    box->checkBox = true;
    add(m, "Other");
    m->move(100, 100);
    at(50, [&] {
        postKey(VK_HOME);
        postKey(VK_SPACE);  // toggles, the menu stays
    });
    bool openAfterSpace = false;
    at(150, [&] {
        openAfterSpace = m->visible;
        postClick(m, box, 5);  // the box part: toggles again, stays
    });
    bool openAfterBoxClick = false;
    at(250, [&] {
        openAfterBoxClick = m->visible;
        postKey(VK_RETURN);  // toggles nothing and closes
    });
    CLoopWatchdog guard(&app);
    m->showPopup();
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(openAfterSpace);
    EXPECT_TRUE(openAfterBoxClick);
    EXPECT_FALSE(m->visible);
    EXPECT_FALSE(box->checkMark);  // toggled twice
    EXPECT_EQ(log.joined(), "change Option; change Option; change Option");
}

namespace {
struct Builders {
    std::vector<int> tags;
    CEventLog* log;
    void file(CControl* sender) {
        CMenu* m = static_cast<CMenu*>(sender);
        tags.push_back(m->tag);
        m->addItem(menuItemNormal, "Open", new CDelegate(log, &CEventLog::change));
        m->addItem(menuItemNormal, "Save", new CDelegate(log, &CEventLog::change));
    }
    void edit(CControl* sender) {
        CMenu* m = static_cast<CMenu*>(sender);
        tags.push_back(m->tag);
        m->addItem(menuItemNormal, "Undo", new CDelegate(log, &CEventLog::change));
    }
};
}  // namespace

TEST_F(MenuTest, AltReleasedAloneClosesTheBarsMenuThenItsFocus) {
    CMenuBar* bar = new CMenuBar(w);
    bar->setBounds(0, 0, 560, 20);
    w->addChild(bar);
    CMenuBarItem* file = bar->addMenu("File", nullptr, 0);
    w->repaint();
    bool openBeforeAlt = false;
    at(50, [&] {
        openBeforeAlt = bar->menu->visible;
        holdKeys({VK_MENU});
        sendKeyDown(w, VK_MENU, true);
        holdKeys({});
        sendKeyUp(w, VK_MENU, false);
    });
    setTestClock(3000);
    CLoopWatchdog guard(&app);
    bar->openMenu(file, 0);  // returns once Alt closed the menu
    EXPECT_FALSE(guard.fired);
    EXPECT_TRUE(openBeforeAlt);
    EXPECT_FALSE(bar->menu->visible);
    EXPECT_NE(w->focused, bar);
    // Without an open menu Alt just takes the focus from the bar.
    w->setFocusedChild(bar);
    holdKeys({VK_MENU});
    sendKeyDown(w, VK_MENU, true);
    holdKeys({});
    sendKeyUp(w, VK_MENU, false);
    EXPECT_EQ(w->focused, nullptr);
}

TEST_F(MenuTest, MenuBarBuildsItsMenuAtEveryOpening) {
    CMenuBar* bar = new CMenuBar(w);
    bar->setBounds(0, 0, 560, 20);
    w->addChild(bar);
    Builders b;
    b.log = &log;
    CMenuBarItem* file = bar->addMenu("File", new CDelegate(&b, &Builders::file), 7);
    bar->addMenu("Edit", new CDelegate(&b, &Builders::edit), 8);
    CMenuBarItem* none = bar->addMenu("Help", nullptr, 9);
    bar->addTab("Page 1", nullptr, 1, true);
    bar->addTab("Page 2", nullptr, 2, false);
    w->repaint();
    EXPECT_FALSE(bar->needsLayout);
    EXPECT_EQ(file->x, 3);
    EXPECT_EQ(file->width, w->canvas->textWidth("File") + 8);
    EXPECT_EQ(bar->itemAt(1)->x, file->x + file->width + 4);
    EXPECT_EQ(bar->tabCount, 2);
    EXPECT_EQ(bar->itemAt(4)->x, bar->itemAt(3)->x + bar->itemAt(3)->width);  // tabs touch
    EXPECT_EQ(bar->tabRect.left, bar->itemAt(3)->x - 1);

    CLoopWatchdog guard(&app, 15000);  // for the three menu loops below
    // Press File; Right moves to Edit (its menu rebuilt), Down and Return pick Undo.
    at(50, [&] {
        postKey(VK_RIGHT);
        postKey(VK_DOWN);
    });
    CLookSettings savedSel = lookMenuSel, savedBarSel = lookMenuBarSel;
    lookMenuSel.setFillColor(rgbColor(0, 0, 200));
    lookMenuBarSel.setFillColor(rgbColor(0, 0, 200));
    at(150, [&] {
        saveScreenshot(w, "menu_bar_open");
        static_cast<CLookSettings&>(lookMenuSel) = savedSel;
        static_cast<CLookSettings&>(lookMenuBarSel) = savedBarSel;
        postKey(VK_RETURN);
    });
    setTestClock(2000);
    sendMouse(w, WM_LBUTTONDOWN, file->x + 5, 10, MK_LBUTTON);  // runs the popup loop
    sendMouse(w, WM_LBUTTONUP, file->x + 5, 10, 0);
    EXPECT_EQ(b.tags, (std::vector<int>{7, 8}));
    EXPECT_EQ(log.joined(), "change Undo");
    EXPECT_FALSE(bar->menu->visible);
    EXPECT_NE(w->focused, bar);  // no popup left: the bar lost the focus

    // With the menu open, moving onto another title opens that one; Left
    // from the first title wraps to the last, passing over the tabs.
    b.tags.clear();
    CMenuBarItem* edit = bar->itemAt(1);
    std::string afterMove, afterLeft, afterWrap;
    at(50, [&] { PostMessageA(w->hwnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(edit->x + 5, 10)); });
    at(100, [&] {
        afterMove = bar->menu->title->name.text();
        postKey(VK_LEFT);
    });
    at(150, [&] {
        afterLeft = bar->menu->title->name.text();
        postKey(VK_LEFT);
    });
    at(200, [&] {
        afterWrap = bar->menu->title->name.text();
        postKey(VK_ESCAPE);
    });
    setTestClock(3000);
    sendMouse(w, WM_LBUTTONDOWN, file->x + 5, 10, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, file->x + 5, 10, 0);
    EXPECT_EQ(afterMove, "Edit");
    EXPECT_EQ(afterLeft, "File");
    EXPECT_EQ(afterWrap, "Help");
    EXPECT_EQ(b.tags, (std::vector<int>{7, 8, 7}));

    // A title without a builder shows "Empty".
    std::string shown;
    at(50, [&] {
        shown = bar->menu->itemAt(0)->text.text();
        postKey(VK_ESCAPE);
    });
    setTestClock(4000);
    sendMouse(w, WM_LBUTTONDOWN, none->x + 5, 10, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, none->x + 5, 10, 0);
    EXPECT_EQ(shown, "Empty");
    EXPECT_FALSE(guard.fired);
    EXPECT_EQ(bar->menu->items->count, 1);
    // The menu opens under its title.
    CPoint wp = w->getPosition(false);
    EXPECT_EQ(bar->menu->getPosition(false).x, wp.x + none->x);
    EXPECT_EQ(bar->menu->getPosition(false).y, wp.y + 20);
}

TEST_F(MenuTest, AnItemsKeyStandsAtItsRightEndAndTheItemUnderTheMouseIsLit) {
    CMenu* m = newMenu();
    CMenuItem* save = add(m, "Save");
    CMenuItem* open = add(m, "Open");
    setMenuItemKey(save, "CTRL+SHIFT+S");
    setMenuItemKey(open, "");  // no key: nothing changes
    EXPECT_EQ(open->onItemPaint, nullptr);
    m->move(100, 100);
    m->show(false);
    const int textWidth = m->canvas->textWidth("Save"), keyWidth = m->canvas->textWidth("CTRL+SHIFT+S");
    // Text, a gap of 24, the key and 8 to the edge: the two never meet.
    EXPECT_EQ(save->width, 20 + textWidth + 24 + keyWidth + 8);
    EXPECT_EQ(open->width, save->width);

    CLookSettings savedMenu = lookMenu, savedSel = lookMenuSel;
    lookMenu.setFillColor(rgbColor(70, 70, 70));
    lookMenu.setTextColor(colorWhite);
    lookMenuSel.setFillColor(rgbColor(40, 40, 40));
    lookMenuSel.setTextColor(rgbColor(254, 127, 0));
    // The mouse over "Save" lights it.
    sendMouse(m, WM_MOUSEMOVE, m->client->x + save->x + 8, m->client->y + save->y + 8);
    EXPECT_EQ(m->selected, 0);
    CBitmap shot(m->getSize().x, m->getSize().y, 32);
    CBitmap* saved = app.offscreen;
    app.offscreen = &shot;
    m->paintWindow(nullptr, makeRect(0, 0, m->getSize().x, m->getSize().y));
    app.offscreen = saved;
    saveScreenshot(shot, "menu_item_key");
    static_cast<CLookSettings&>(lookMenu) = savedMenu;
    static_cast<CLookSettings&>(lookMenuSel) = savedSel;
    const int top = m->client->y + save->y, left = m->client->x + save->x;
    auto count = [&](int x0, int x1, int y0, int y1, Color c) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += pixelAt(shot, x, y) == c;
        return n;
    };
    const Color orange = rgbColor(254, 127, 0);
    // The lit item's ground, its text and key in the lit text colour; the
    // key only in its place at the right end.
    EXPECT_EQ(pixelAt(shot, left + 6, top + 8), rgbColor(40, 40, 40));
    EXPECT_GT(count(left + 20, left + 20 + textWidth, top, top + 16, orange), 0);
    const int keyLeft = left + save->width - 8 - keyWidth;
    EXPECT_GT(count(keyLeft, keyLeft + keyWidth, top, top + 16, orange), 0);
    EXPECT_EQ(count(left + 20 + textWidth + 2, keyLeft - 2, top, top + 16, orange), 0);
    // The other item keeps the menu's ground.
    EXPECT_EQ(pixelAt(shot, left + 6, top + 16 + 8), rgbColor(70, 70, 70));
    m->close();
}

// An item shows its whole text, however long; a menu that would cross the
// work area's right or bottom edge is moved onto it.
TEST_F(MenuTest, LongItemTextsShowWholeAndAMenuAtTheEdgeMovesOntoTheWorkArea) {
    const CRect work = getWorkArea();
    CMenu* m = newMenu();
    std::string name = "Synthesizer";
    while (m->canvas->textWidth(name.c_str()) < (work.right - work.left) * 3 / 5) name += " with a longer name";
    CMenuItem* item = add(m, name.c_str());
    CMenu* sub = m->addSubMenu(name.c_str());
    add(sub, "Inner");
    add(m, "Close all");
    m->move(work.right - 50, work.bottom - 20);
    m->show(false);
    const int textWidth = m->canvas->textWidth(name.c_str());
    EXPECT_EQ(item->width, textWidth + 44 + 16);  // the column of the sub-menu item
    EXPECT_EQ(m->itemAt(1)->width, textWidth + 44 + 16);
    const CPoint size = m->getSize();
    EXPECT_EQ(size.x, textWidth + 44 + 16 + 6);
    EXPECT_EQ(m->getPosition(false).x, work.right - size.x);
    EXPECT_EQ(m->getPosition(false).y, work.bottom - size.y);

    // The text is painted to its end: its last letters stand where the
    // item's text ends.
    CLookSettings savedMenu = lookMenu;
    lookMenu.setFillColor(rgbColor(70, 70, 70));
    lookMenu.setTextColor(colorWhite);
    CBitmap shot(size.x, size.y, 32);
    CBitmap* saved = app.offscreen;
    app.offscreen = &shot;
    m->paintWindow(nullptr, makeRect(0, 0, size.x, size.y));
    app.offscreen = saved;
    static_cast<CLookSettings&>(lookMenu) = savedMenu;
    const int textRight = m->client->x + item->x + 20 + textWidth, top = m->client->y + item->y;
    ASSERT_LE(textRight, size.x);
    const int lastLetter = m->canvas->textWidth(name.substr(name.size() - 1).c_str());
    int lit = 0;
    for (int y = top; y < top + 16; ++y)
        for (int x = textRight - lastLetter; x < textRight; ++x) lit += pixelAt(shot, x, y) == colorWhite;
    EXPECT_GT(lit, 0);
    m->close();
}

// Only the right and bottom edges move a menu: one that lies left of or
// above the work area, or wholly right of it, stays where it was put, and a
// sub-menu turned to the left of its parent may end past the left edge.
TEST_F(MenuTest, NothingMovesAMenuForTheLeftAndTopEdges) {
    const CRect work = getWorkArea();
    const int ww = work.right - work.left;
    CMenu* m = newMenu();
    std::string wide = "Parent";
    while (m->canvas->textWidth(wide.c_str()) < ww / 3) wide += " item";
    add(m, wide.c_str());
    CMenu* sub = m->addSubMenu("More");
    std::string inner = "Inner";
    while (m->canvas->textWidth(inner.c_str()) < ww * 3 / 5) inner += " item";
    add(sub, inner.c_str());
    struct Case {
        const char* what;
        CMenu* menu;
        int x, y;
    } cases[] = {
        {"left of the work area", m, work.left - 40, work.top + 100},
        {"above the work area", m, work.left + 10, work.top - 5},
        {"wholly right of the work area", m, work.right + 20, work.top + 100},
        {"a sub-menu turned left past the left edge", sub, work.left + ww / 2, work.top + 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool turnsLeft = c.menu == sub;
        if (turnsLeft) {
            m->move(work.left + 10, work.top + 100);
            m->show(false);
        }
        c.menu->move(c.x, c.y);
        c.menu->show(false);
        const CPoint at = c.menu->getPosition(false);
        // A sub-menu crossing the right edge opens to the left of its parent.
        const int wantX = turnsLeft ? c.x + 6 - m->getSize().x - sub->getSize().x : c.x;
        EXPECT_EQ(at.x, wantX);
        EXPECT_EQ(at.y, c.y);
        if (turnsLeft) {
            EXPECT_LT(at.x, work.left);
        }
        c.menu->close();
    }
    m->close();
}

// After the menu closed (a dialog ran, say), a click on the very pixel of
// the click before still chooses the item under it.
TEST_F(MenuTest, AClickOnThePixelOfTheLastClickChoosesAgain) {
    CMenu* m = newMenu();
    add(m, "First");
    CMenuItem* second = add(m, "Second");
    for (int round = 0; round < 2; ++round) {
        m->move(100, 100);
        // The pointer rests on the pixel: the menu appears under it.
        at(50, [&] {
            SetCursorPos(100 + m->client->x + second->x + 12, 100 + m->client->y + second->y + 6);
            pumpPending();
            postClick(m, second, 12, 6);
        });
        CLoopWatchdog guard(&app);
        m->showPopup();
        EXPECT_FALSE(guard.fired);
        EXPECT_FALSE(m->visible);
    }
    EXPECT_EQ(log.joined(), "change Second; change Second");
}
