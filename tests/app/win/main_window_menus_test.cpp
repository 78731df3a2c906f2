// The main window's menus as a user meets them: opened by a click on their
// title, the item under the mouse lit, the keys of the commands beside
// their items, a command that cannot run saying why.
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/main_bar_rules.h"
#include "engine/project.h"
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

// The "Modular setup" project has no sequencer: rendering and the MIDI file
// commands have no song to work on, and say so rather than doing nothing.
TEST_F(MainWindowMenus, WithoutASequencerTheSongCommandsSayWhy) {
    ASSERT_EQ(songOf(project), nullptr);
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    window->buildMenuBar();
    pumpPending();
    CMenuBar* bar = window->mainMenuBar;
    ASSERT_NE(bar, nullptr);
    CMenuBarItem* file = menuTitle(bar, "File");
    ASSERT_NE(file, nullptr);
    const CPoint at = window->controlOrigin(file);
    for (const char* text : {"Export Project...", "Import MIDI file...", "Export to MIDI file..."}) {
        CMenu* m = bar->menu;
        bool clicked = false;
        CWhenReady opened(app, [&] { return m->visible && isShown(m); }, [&] {
            CMenuItem* it = m->itemAt(menuItemIndex(m, text));
            if (!it) {
                postKey(m, VK_ESCAPE);
                return;
            }
            const LPARAM where = MAKELPARAM(m->client->x + it->x + 30, m->client->y + it->y + 8);
            PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, where);
            PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
            PostMessageA(m->hwnd, WM_LBUTTONUP, 0, where);
            clicked = true;
        });
        CLoopWatchdog watchdog(app, 8000);
        sendMouse(window, WM_LBUTTONDOWN, at.x + 5, at.y + 8, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, at.x + 5, at.y + 8, 0);
        EXPECT_FALSE(watchdog.fired) << text;
        EXPECT_TRUE(clicked) << text;
    }
    EXPECT_TRUE(window->dispatchKeyCommand(-19, 0));  // F5
    EXPECT_EQ(project->offlineJob, nullptr);
    std::vector<std::string> said;
    for (const ShownMessage& m : shownMessages) said.push_back(m.title + "|" + m.text);
    EXPECT_EQ(said, (std::vector<std::string>{
                        "Render|Can't render without a Sequencer: add one on the Modular page",
                        "Import MIDI file|Can't import a MIDI file without a Sequencer: add one on the Modular page",
                        "Export to MIDI file|Can't export a MIDI file without a Sequencer: add one on the Modular page",
                        "Render|Can't render without a Sequencer: add one on the Modular page"}));
}
