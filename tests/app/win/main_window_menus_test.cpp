// The main window's menus as a user meets them: opened by a click on their
// title, the item under the mouse lit, the keys of the commands beside
// their items.
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "shell_fixture.h"

namespace {

using MainWindowMenus = ShellFixture;

CMenuBarItem* menuTitle(CMenuBar* bar, const char* text) {
    for (int i = 0; bar && i < bar->items->count; ++i)
        if (bar->itemAt(i)->caption == text) return bar->itemAt(i);
    return nullptr;
}

int menuItemIndex(CMenu* m, const char* text) {
    for (int i = 0; i < m->items->count; ++i)
        if (m->itemAt(i)->text == text) return i;
    return -1;
}

}  // namespace

TEST_F(MainWindowMenus, MenusShowTheCommandsKeysAndLightTheItemUnderTheMouse) {
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    window->buildMenuBar();
    pumpPending();
    CMenuBar* bar = window->mainMenuBar;
    ASSERT_NE(bar, nullptr);
    window->repaint();
    CMenuBarItem* file = menuTitle(bar, "File");
    CMenuBarItem* windowTitle = menuTitle(bar, "Window");
    ASSERT_NE(file, nullptr);
    ASSERT_NE(windowTitle, nullptr);
    // The look the main window starts with lights a menu item and a list
    // box's selected row unlike the others.
    EXPECT_NE(lookMenuSel.fillColor, lookMenu.fillColor);
    EXPECT_NE(lookListBoxSel.fillColor, lookListBox.fillColor);
    EXPECT_NE(lookListBoxSel.textColor, lookListBox.textColor);

    std::vector<std::string> keys;
    int save = -1;
    Color lit = 0, unlit = 0;
    CMenu* m = bar->menu;
    CWhenReady opened(app, [&] { return m->visible && isShown(m); }, [&] {
        for (int i = 0; i < m->items->count; ++i)
            if (!m->itemAt(i)->shortcutText.isEmpty())
                keys.push_back(std::string(m->itemAt(i)->text.text()) + "=" + m->itemAt(i)->shortcutText.text());
        save = menuItemIndex(m, "Save");
        CMenuItem* it = m->itemAt(save);
        if (it) PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(m->client->x + it->x + 30, m->client->y + it->y + 8));
    });
    CWhenReady hovered(app, [&] { return save >= 0 && m->selected == save; }, [&] {
        CBitmap shot(m->getSize().x, m->getSize().y, 32);
        CBitmap* saved = app->offscreen;
        app->offscreen = &shot;
        m->paintWindow(nullptr, makeRect(0, 0, m->getSize().x, m->getSize().y));
        app->offscreen = saved;
        saveScreenshot(shot, "main_window_file_menu");
        CMenuItem* it = m->itemAt(save);
        lit = pixelAt(shot, m->client->x + it->x + 6, m->client->y + it->y + 8);
        CMenuItem* next = m->itemAt(save + 1);
        unlit = pixelAt(shot, m->client->x + next->x + 6, m->client->y + next->y + 8);
        postKey(m, VK_ESCAPE);
    });
    CLoopWatchdog watchdog(app, 8000);
    const CPoint at = window->controlOrigin(file);
    sendMouse(window, WM_LBUTTONDOWN, at.x + 5, at.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, at.x + 5, at.y + 8, 0);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(keys, (std::vector<std::string>{"New...=CTRL+N", "Open...=CTRL+O", "Save=CTRL+S",
                                               "Save as...=CTRL+SHIFT+S", "Export Project...=F5", "Setup=F6"}));
    EXPECT_EQ(lit, lookMenuSel.fillColor);
    EXPECT_EQ(unlit, lookMenu.fillColor);

    // A key changed on the Shortcuts page shows at the next opening.
    window->project->findCommand(CStr("mixer"))->modifiers = 16;
    std::string mixer;
    CWhenReady windowMenu(app, [&] { return m->visible && isShown(m); }, [&] {
        const int i = menuItemIndex(m, "Mixer");
        if (i >= 0) mixer = m->itemAt(i)->shortcutText.text();
        postKey(m, VK_ESCAPE);
    });
    const CPoint wat = window->controlOrigin(windowTitle);
    sendMouse(window, WM_LBUTTONDOWN, wat.x + 5, wat.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, wat.x + 5, wat.y + 8, 0);
    EXPECT_EQ(mixer, "SHIFT+F9");
}
