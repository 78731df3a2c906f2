/*
 * Checks the menu that a right click on a window's caption opens, and the buttons that do the same
 * work from the caption or from a menu bar. A menu runs its own loop inside the mouse release, so
 * a test prepares what happens in it beforehand: either a callback that reads and closes the menu,
 * or key presses posted to the window. Docking choices end in the frame's dockCommand, which here
 * only records them, while maximise, restore and close act on the real window.
 */
#include <gtest/gtest.h>

#include "framework/gui/button.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "gui_test_support.h"

namespace {

// Stands in for the application's page frame: records what the window
// menu asks of it.
class TestDocker : public CDockWindow {
public:
    using CDockWindow::CDockWindow;
    // Nothing is passed on to the base class, so a docked window stays where it is and its menu
    // can be opened again for the next case. An entry reads like "Editor:-1".
    void dockCommand(CWindow* w, int command) override {
        commands.push_back(std::string(w->name.text()) + ":" + std::to_string(command));
    }
    std::vector<std::string> commands;
};

// windowResizable is what brings "Maximize" into the menu and windowDockable what allows "Dock";
// the expected menu texts below depend on both.
const int kMenuDockedFlags = windowChild | windowCaption | windowResizable | windowDockable;

// The items of a menu as text: separators "-", sub-menus with their items
// in brackets.
std::string describe(CMenu* menu) {
    // Sub-menus are described by recursion, so "Dock" with two items becomes "Dock[Un-dock, New
    // page]". An empty menu gives an empty string.
    std::string s;
    for (int i = 0; i < menu->items->count; ++i) {
        CMenuItem* item = menu->itemAt(i);
        if (!s.empty()) s += ", ";
        s += item->itemKind == menuItemSeparator ? std::string("-") : std::string(item->text.text());
        if (item->subMenu) s += "[" + describe(item->subMenu) + "]";
    }
    return s;
}

class WindowMenuTest : public GuiTest {
protected:
    void SetUp() override {
        main = keep(new CWindow(&app, nullptr, windowNoFrame, "Main", 0, 0, 640, 480));
        main->show(true);
        frame = keep(new TestDocker(main, 0, 0, 640, 480));
        frame->show(false);
        // Windows owned by main but not docked find their docking target through this pointer.
        main->dockFrame = frame;
    }
    void TearDown() override {
        // The frame's page list holds these same pointers, so the pages are deleted only after the
        // base class has finished its own teardown.
        GuiTest::TearDown();
        for (CDockPage* p : pages) delete p;
    }
    CWindow* docked(const char* name, int32_t flags = kMenuDockedFlags) {
        CWindow* w = keep(new CWindow(&app, frame, flags, name, 20, 20, 300, 200));
        w->show(false);
        // The window is entered in the frame's list by hand; the test of the close item relies on
        // this entry to see it removed.
        frame->dockedWindows->add(w);
        return w;
    }
    void addPages(int n) {
        // The index counts on over repeated calls: addPages(1) and then addPages(2) give pages 0,
        // 1 and 2. Page 0 is not given its name, and a fixture can hold at most three pages, the
        // length of this array.
        const char* names[] = {"Base", "Mixer", "Song"};
        for (int i = 0; i < n; ++i) {
            CDockPage* p = new CDockPage(frame);
            size_t index = pages.size();
            if (index > 0) p->name = names[index];
            pages.push_back(p);
            frame->pages->add(p);
        }
    }
    // Right-clicks the caption and returns what the menu offered; the menu
    // is closed from inside its loop once it is on the screen.
    std::string menuOf(CWindow* w) {
        // This text is returned when the callback did not run, so a missing menu can't be mistaken
        // for an empty one.
        std::string seen = "(no menu)";
        CWhenReady look(
            &app, [&] { return shownPopup(&app) != nullptr; },
            [&] {
                seen = describe(static_cast<CMenu*>(app.popups->getAt(0)));
                app.closePopups(nullptr);
            },
            [&] { app.closePopups(nullptr); });
        // Doesn't return until the menu is closed, which is why the callbacks had to be set up
        // first.
        rightClickCaption(w);
        EXPECT_TRUE(look.done) << (look.timedOut ? "the menu was not shown in time" : "no menu loop ran");
        return seen;
    }
    static void rightClickCaption(CWindow* w) {
        sendMouse(w, WM_RBUTTONDOWN, 40, 10, MK_RBUTTON);
        sendMouse(w, WM_RBUTTONUP, 40, 10);
    }
    std::vector<CDockPage*> pages;
    CWindow* main = nullptr;
    TestDocker* frame = nullptr;
};

}  // namespace

TEST_F(WindowMenuTest, ItemsFollowTheWindowsFlagsAndTheFramesPages) {
    CWindow* fixed = keep(new CWindow(&app, main, windowCaption, "Fixed", 0, 0, 200, 100));
    fixed->show(true);
    EXPECT_EQ(menuOf(fixed), "Close");

    CWindow* sizable = keep(new CWindow(&app, nullptr, windowCaption | windowResizable, "Sizable", 0, 0, 200, 100));
    sizable->show(true);
    EXPECT_EQ(menuOf(sizable), "Maximize, -, Close");
    sizable->maximize();
    EXPECT_EQ(menuOf(sizable), "Restore, -, Close");

    addPages(1);
    // With page 0 alone there is nothing to list, so the sub-menu also has no separator.
    CWindow* d = docked("Editor");
    EXPECT_EQ(menuOf(d), "Maximize, Dock[Un-dock, New page], -, Close");
    addPages(2);  // pages 0 .. 2: only 1 and 2 are offered
    EXPECT_EQ(menuOf(d), "Maximize, Dock[Un-dock, New page, -, Mixer, Song], -, Close");

    // Not docked: the owner's docking frame is the target, nothing to un-dock.
    CWindow* floating = keep(new CWindow(&app, main, windowCaption | windowDockable, "Float", 0, 0, 200, 100));
    floating->show(true);
    EXPECT_EQ(menuOf(floating), "Dock[New page, -, Mixer, Song], -, Close");
    // Without an owner, or with an owner that has no docking frame: no "Dock".
    CWindow* lone = keep(new CWindow(&app, nullptr, windowCaption | windowDockable, "Lone", 0, 0, 200, 100));
    lone->show(true);
    EXPECT_EQ(menuOf(lone), "Close");
    // Done last, since the checks above need main's frame for the floating window's "Dock".
    main->dockFrame = nullptr;
    EXPECT_EQ(menuOf(floating), "Close");
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(WindowMenuTest, OnlyARightReleaseOpensTheMenu) {
    CWindow* d = docked("Editor");
    sendMouse(d, WM_LBUTTONDOWN, 40, 10, MK_LBUTTON);
    sendMouse(d, WM_LBUTTONUP, 40, 10);
    sendMouse(d, WM_MBUTTONDOWN, 40, 10, MK_MBUTTON);
    sendMouse(d, WM_MBUTTONUP, 40, 10);
    EXPECT_EQ(app.popups->count, 0);
    EXPECT_EQ(menuOf(d), "Maximize, Dock[Un-dock, New page], -, Close");
    EXPECT_EQ(app.popups->count, 0);
    // The menu opens at the mouse, in screen coordinates.
    CPoint menuAt = {-1, -1};
    CWhenReady look(
        &app, [&] { return shownPopup(&app) != nullptr; },
        [&] {
            // Read while the menu is still open; after closePopups there would be no popup to ask.
            menuAt = shownPopup(&app)->getPosition(false);
            app.closePopups(nullptr);
        },
        [&] { app.closePopups(nullptr); });
    rightClickCaption(d);
    CPoint at = d->getPosition(false);
    EXPECT_EQ(menuAt.x, at.x + 40);
    EXPECT_EQ(menuAt.y, at.y + 10);
}

TEST_F(WindowMenuTest, DockItemsReachThePageFrameWithTheWindow) {
    addPages(3);
    CWindow* d = docked("Editor");
    struct Case {
        std::vector<int> keys;  // typed into the open menus
        const char* command;
    } cases[] = {
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_RETURN}, "Editor:-2"},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_RETURN}, "Editor:-1"},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_RETURN}, "Editor:1"},
        {{VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, "Editor:2"},
    };
    for (const Case& c : cases) {
        frame->commands.clear();
        // The keys are posted before the click and wait in the queue until the menu's loop reads
        // them. Two Downs reach "Dock", Right opens it on "Un-dock" (-2), and each further Down
        // moves on by one item, skipping the separator: two more give "Mixer", page 1.
        for (int vk : c.keys) postKey(d, vk);
        // Closes the menu if the keys leave it open, so a wrong path fails the test instead of
        // hanging it.
        CTimedAction guard(&app, 2000, [&] { app.closePopups(nullptr); });
        rightClickCaption(d);
        EXPECT_FALSE(guard.fired);
        ASSERT_EQ(frame->commands.size(), 1u);
        EXPECT_EQ(frame->commands[0], c.command);
        EXPECT_EQ(app.popups->count, 0);
    }
    // A floating window is docked through its owner's frame.
    CWindow* floating = keep(new CWindow(&app, main, windowCaption | windowDockable, "Float", 0, 0, 200, 100));
    floating->show(true);
    frame->commands.clear();
    // "Dock" is the first item here and its sub-menu starts with "New page", so one Down is enough
    // and the command is -1.
    for (int vk : {VK_DOWN, VK_RIGHT, VK_RETURN}) postKey(floating, vk);
    CLoopWatchdog guard(&app);
    rightClickCaption(floating);
    EXPECT_FALSE(guard.fired);
    ASSERT_EQ(frame->commands.size(), 1u);
    EXPECT_EQ(frame->commands[0], "Float:-1");
}

TEST_F(WindowMenuTest, MaximiseAndCloseItemsActOnTheWindow) {
    CWindow* d = docked("Editor");
    postKey(d, VK_DOWN);
    postKey(d, VK_RETURN);
    // Covers both menu loops of this test; it is checked once, after the second.
    CLoopWatchdog guard(&app);
    rightClickCaption(d);
    EXPECT_TRUE(d->isFlagSet(windowMaximized));
    EXPECT_EQ(d->getSize().x, 640);
    EXPECT_FALSE(d->captionBar->visible);
    // The caption is hidden now: the menu comes from restoring first.
    d->restore();
    EXPECT_TRUE(d->captionBar->visible);
    // With nothing selected yet, Up goes to the last item, "Close".
    postKey(d, VK_UP);
    postKey(d, VK_RETURN);
    rightClickCaption(d);
    EXPECT_FALSE(guard.fired);
    EXPECT_FALSE(d->visible);
    EXPECT_EQ(frame->dockedWindows->indexOf(d), -1);
    EXPECT_TRUE(frame->commands.empty());
}

TEST_F(WindowMenuTest, MenuBarWindowButtonsActOnTheMaximisedChild) {
    CMenuBar* bar = new CMenuBar(main);
    bar->setBounds(0, 0, 640, menuBarHeight);
    bar->addWindowButtons();
    main->addChild(bar);
    main->resize();
    EXPECT_FALSE(bar->closeButton->visible);
    CWindow* d = docked("Editor");
    d->maximize();
    bar->setChildWindow(d);
    EXPECT_EQ(bar->childWindow, d);
    EXPECT_TRUE(bar->closeButton->visible);
    EXPECT_TRUE(bar->restoreButton->visible);
    // Has to come before controlOrigin, which would otherwise give places where the buttons are
    // not yet drawn.
    main->repaint();  // places the buttons
    CPoint r = main->controlOrigin(bar->restoreButton);
    clickAt(main, r.x + 8, r.y + 8);
    EXPECT_FALSE(d->isFlagSet(windowMaximized));
    // The bar still shows and serves its buttons for the restored child, as it keeps the child
    // until setChildWindow is called again.
    CPoint c = main->controlOrigin(bar->closeButton);
    clickAt(main, c.x + 8, c.y + 8);
    EXPECT_FALSE(d->visible);
    bar->setChildWindow(nullptr);
    EXPECT_FALSE(bar->closeButton->visible);
    EXPECT_FALSE(bar->restoreButton->visible);
}

TEST_F(WindowMenuTest, CaptionButtonsPaintTheirGlyphsAndActOnTheirWindow) {
    const int32_t flags = windowCaption | windowResizable | windowMaximizeBox | windowMinimizeBox;
    CWindow* w = keep(new CWindow(&app, nullptr, flags, "Buttons", 0, 0, 300, 200));
    w->show(true);
    // Indexed by buttonKind, with slot 0 left unused by the checks; 2 is maximise and 3 is
    // minimise.
    CCaptionButton* buttons[4] = {};
    for (int i = 0; i < w->captionBar->children->count; ++i) {
        CCaptionButton* b = static_cast<CCaptionButton*>(w->captionBar->children->getAt(i));
        buttons[b->buttonKind] = b;
        EXPECT_EQ(b->targetWindow, w);
    }
    ASSERT_TRUE(buttons[1] && buttons[2] && buttons[3]);
    CPoint maxAt = w->controlOrigin(buttons[2]);
    CPoint minAt = w->controlOrigin(buttons[3]);
    // Counted from the caption's right edge at 3 + 294 = 297: maximise lands at 261 and minimise
    // at 243.
    EXPECT_EQ(maxAt.x, 3 + 294 - 16 - 20);
    EXPECT_EQ(minAt.x, 3 + 294 - 16 - 38);

    // The hovered element's symbol colour marks the glyph under the mouse.
    Color savedSymbol = lookWinMaxMouseOver.symbolColor;
    // The look element is shared by the whole program, so its colour is saved above and put back
    // below. Red makes the hovered state tell itself apart from the normal one.
    lookWinMaxMouseOver.symbolColor = colorRed;
    // Moves the mouse off the buttons, so the first picture shows them all unhovered.
    sendMouse(w, WM_MOUSEMOVE, 100, 50);
    w->repaint();
    CBitmap* shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, maxAt.x + 4, maxAt.y + 5), lookWinMax.symbolColor);   // (x+4, y+2)-(x+4, y+7)
    EXPECT_EQ(pixelAt(*shot, maxAt.x + 13, maxAt.y + 10), lookWinMax.symbolColor);  // (x+13, y+2)-(x+13, y+12)
    EXPECT_EQ(pixelAt(*shot, minAt.x + 8, minAt.y + 11), lookWinMin.symbolColor);   // the minimise bar
    delete shot;
    sendMouse(w, WM_MOUSEMOVE, maxAt.x + 8, maxAt.y + 8);
    EXPECT_EQ(app.hovered, buttons[2]);
    buttons[2]->repaint();
    shot = captureWindow(w);
    EXPECT_EQ(pixelAt(*shot, maxAt.x + 4, maxAt.y + 5), colorRed);
    EXPECT_EQ(pixelAt(*shot, maxAt.x + 7, maxAt.y + 12), colorRed);  // (x+4, y+12)-(x+9, y+12)
    delete shot;
    lookWinMaxMouseOver.symbolColor = savedSymbol;

    // A release outside the button does nothing.
    sendMouse(w, WM_LBUTTONDOWN, maxAt.x + 8, maxAt.y + 8, MK_LBUTTON);
    sendMouse(w, WM_LBUTTONUP, maxAt.x + 30, maxAt.y + 8);
    EXPECT_FALSE(w->isFlagSet(windowMaximized));
    clickAt(w, maxAt.x + 8, maxAt.y + 8);
    EXPECT_TRUE(w->isFlagSet(windowMaximized));
    // The button moved with the right edge when the window grew, so its place is read again.
    CPoint again = w->controlOrigin(buttons[2]);
    clickAt(w, again.x + 8, again.y + 8);
    EXPECT_FALSE(w->isFlagSet(windowMaximized));
    EXPECT_EQ(w->getSize().x, 300);
    // The old minimise position holds again because the window is back at its width of 300.
    clickAt(w, minAt.x + 8, minAt.y + 8);
    EXPECT_TRUE(w->isFlagSet(windowMinimized));
}
