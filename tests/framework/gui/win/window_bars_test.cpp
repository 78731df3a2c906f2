/*
 * Checks how a window divides its area among caption, menu bar, toolbar and client, and how that
 * changes when the toolbar is hidden or the window is maximised inside a docking frame and
 * restored. The tests hand bars to a window, drive it through windowMenuCommand with a control
 * whose tag picks the command, and compare places written as text. Within a test each step builds
 * on the state the step before left behind.
 */
#include <gtest/gtest.h>

#include "framework/gui/dock_window.h"
#include "gui_test_support.h"

namespace {

const int kDockedFlags = windowChild | windowCaption | windowResizable | windowDockable;

class WindowBarsTest : public GuiTest {
protected:
    // A bar of the given height that is not yet placed anywhere.
    CControl* bar(CWindow* w, const char* name, int h) {
        CControl* c = new CControl(w);
        c->name = name;
        c->setBounds(0, 0, 100, h);
        return c;
    }
    // Position and size go into one string, so a single comparison covers all four numbers and a
    // failure prints them together; " hidden" is added only for an invisible control.
    static std::string placeOf(CControl* c) {
        return std::to_string(c->x) + "," + std::to_string(c->y) + " " + std::to_string(c->width) + "x" +
               std::to_string(c->height) + (c->visible ? "" : " hidden");
    }
};

}  // namespace

TEST_F(WindowBarsTest, CaptionMenuBarToolbarAndClientStackFromTheTop) {
    CWindow* w = keep(new CWindow(&app, nullptr, windowCaption | windowResizable, "Bars", 0, 0, 400, 300));
    w->show(true);
    CControl* menu = bar(w, "menu", menuBarHeight);
    w->setMenuBar(menu);
    EXPECT_EQ(placeOf(menu), "3,26 100x20");
    // The client gives way as soon as the bar is set, before any resize call: it starts at 26 + 20
    // = 46 and ends 3 pixels above the window's bottom, 300 - 46 - 3 = 251.
    EXPECT_EQ(placeOf(w->client), "3,46 394x251");
    CControl* tools = bar(w, "tools", toolbarHeight);
    w->setToolbar(tools);
    w->resize();
    EXPECT_EQ(placeOf(tools), "3,46 394x22");  // stretched to the frame's right edge
    EXPECT_EQ(placeOf(w->client), "3,68 394x229");
    EXPECT_EQ(w->menuBar, menu);
    EXPECT_EQ(w->toolbar, tools);
    // Null bars change nothing.
    w->setMenuBar(nullptr);
    w->setToolbar(nullptr);
    EXPECT_EQ(w->menuBar, menu);

    // Hiding the toolbar from the window menu gives its room to the client.
    CControl item(w);
    item.tag = 3;
    w->windowMenuCommand(&item);
    EXPECT_FALSE(tools->visible);
    EXPECT_EQ(placeOf(w->client), "3,46 394x251");
    w->windowMenuCommand(&item);
    EXPECT_EQ(placeOf(w->client), "3,68 394x229");
}

TEST_F(WindowBarsTest, MaximisedDockedWindowKeepsOnlyItsToolbar) {
    CWindow* main = keep(new CWindow(&app, nullptr, windowNoFrame, "Main", 0, 0, 640, 480));
    main->show(true);
    CDockWindow* frame = keep(new CDockWindow(main, 0, 0, 640, 480));
    frame->show(false);
    CWindow* w = keep(new CWindow(&app, frame, kDockedFlags, "Docked", 20, 30, 300, 200));
    w->show(false);
    CControl* menu = bar(w, "menu", menuBarHeight);
    CControl* tools = bar(w, "tools", toolbarHeight);
    w->setMenuBar(menu);
    w->setToolbar(tools);

    CControl item(w);
    item.tag = 1;
    w->windowMenuCommand(&item);  // maximise
    EXPECT_TRUE(w->isFlagSet(windowMaximized));
    EXPECT_EQ(w->getSize().x, 640);
    EXPECT_FALSE(w->captionBar->visible);
    EXPECT_FALSE(menu->visible);
    // Here the 3 pixel border is gone as well, so the toolbar starts at 0,0 and the client gets
    // 480 - 22 = 458 rows.
    EXPECT_EQ(placeOf(tools), "0,0 640x22");
    EXPECT_EQ(placeOf(w->client), "0,22 640x458");
    // Without its toolbar the client fills the whole frame.
    item.tag = 3;
    w->windowMenuCommand(&item);
    EXPECT_EQ(placeOf(w->client), "0,0 640x480");
    w->windowMenuCommand(&item);

    item.tag = 1;
    w->windowMenuCommand(&item);  // restore
    EXPECT_FALSE(w->isFlagSet(windowMaximized));
    EXPECT_EQ(w->getSize().x, 300);
    EXPECT_EQ(w->getPosition(true).x, 20);
    EXPECT_TRUE(w->captionBar->visible);
    EXPECT_TRUE(menu->visible);
    EXPECT_EQ(placeOf(tools), "3,46 294x22");
    EXPECT_EQ(placeOf(w->client), "3,68 294x129");

    // A window that is maximised but not docked keeps its bars.
    CWindow* top = keep(new CWindow(&app, nullptr, windowCaption | windowResizable, "Top", 0, 0, 300, 200));
    top->show(true);
    top->setMenuBar(bar(top, "menu", menuBarHeight));
    top->maximize();
    EXPECT_TRUE(top->captionBar->visible);
    EXPECT_TRUE(top->menuBar->visible);
    // Border and caption end at 26 and the menu bar adds 20, the same as before maximising.
    EXPECT_EQ(top->client->y, 46);
}

TEST_F(WindowBarsTest, CloseItemClosesAndOtherTagsDoNothing) {
    CWindow* w = keep(new CWindow(&app, nullptr, windowCaption, "Close me", 0, 0, 200, 100));
    w->show(true);
    CControl item(w);
    item.tag = 7;
    w->windowMenuCommand(&item);
    item.tag = 3;  // no toolbar
    w->windowMenuCommand(&item);
    EXPECT_TRUE(w->visible);
    // Closing comes last because it hides the window, and the tags before it are judged by the
    // window still being visible.
    item.tag = 2;
    w->windowMenuCommand(&item);
    EXPECT_FALSE(w->visible);
}
