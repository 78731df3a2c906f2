// How the shell reaches the setup dialog: the File menu's "Setup" entry and
// the "setup" key open it on the page it was closed on, the idle's device
// bit rebuilds its page, a key given on its Shortcuts page is the
// command's key again after a restart, and "Always show modular tab"
// shows or hides the tab at once.
#include <windows.h>

#include <memory>

#include "../../framework/gui/win/gui_test_support.h"
#include "framework/gui/list_box.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "setup/dialog/shortcut_rules.h"
#include "setup/dialog/win/setup_dialog.h"
#include "shell_fixture.h"

namespace {

class SetupHooks : public ShellFixture {
protected:
    // Runs what opens the dialog; inside its loop, looks at it and closes it.
    void whileOpen(std::function<void()> opener, std::function<void(CSetupDialog*)> look) {
        bool seen = false;
        CWhenReady inside(app, [] { return CSetupDialog::current && CSetupDialog::current->visible; }, [&] {
            seen = true;
            look(CSetupDialog::current);
            postKey(CSetupDialog::current, VK_ESCAPE);
        });
        CLoopWatchdog guard(app, 8000);
        opener();
        EXPECT_TRUE(seen);
        EXPECT_EQ(CSetupDialog::current, nullptr);
    }
};

TEST_F(SetupHooks, TheFileMenuAndTheSetupKeyOpenTheLastPage) {
    ini->writeInt(CStr("options"), CStr("page"), 6);
    window->show(true);
    pumpPending();
    std::vector<int> pages;
    CMenu* menu = new CMenu(app, window);
    window->fillFileMenu(menu);
    CMenuItem* setupItem = nullptr;
    for (int i = 0; i < menu->items->count; ++i)
        if (menu->itemAt(i)->text == "Setup") setupItem = menu->itemAt(i);
    ASSERT_NE(setupItem, nullptr);
    whileOpen([&] { window->onMenuCommand(setupItem); }, [&](CSetupDialog* d) {
        pages.push_back(d->page);
        EXPECT_EQ(d->window, static_cast<CWindow*>(window));
        d->setPage(1);
    });
    delete menu;
    // The "setup" key (F6) through the main window's key dispatch.
    whileOpen([&] {
        SetFocus(window->hwnd);
        SendMessageA(window->hwnd, WM_KEYDOWN, VK_F6, 0);
    }, [&](CSetupDialog* d) { pages.push_back(d->page); });
    EXPECT_EQ(pages, (std::vector<int>{6, 1}));
}

TEST_F(SetupHooks, TheIdlesDeviceBitRebuildsTheOpenAudioPage) {
    window->show(true);
    pumpPending();
    int builds = 0;
    whileOpen([&] { openSetupDialog(project, 2); }, [&](CSetupDialog* d) {
        builds = d->buildCount;
        project->raiseChange(0x8);
        runIdle();
        EXPECT_EQ(d->buildCount, builds + 1);
        EXPECT_FALSE(project->changeFlags.load() & 0x8);
        // Library folders changed twice before the idle came: both categories wait.
        project->raiseLibraryChange(13);
        project->raiseChange(0x8);
        project->raiseLibraryChange(21);
        runIdle();
        EXPECT_FALSE(project->changeFlags.load() & 0x100);
        EXPECT_EQ(project->takeLibraryChanges(), 0u);
    });
}

TEST_F(SetupHooks, AKeyGivenOnTheShortcutsPageIsTheKeyAfterARestart) {
    CKeyCommand* render = project->findCommand(CStr("render"));
    ASSERT_NE(render, nullptr);
    EXPECT_TRUE(takeShortcutKeyText(render, CStr("F7")));
    toggleShortcutModifier(render, 16);
    // A restart: a new root and main window on the same settings file.
    project->mainWindow = nullptr;
    delete window;
    delete project;
    project = new CProject(nullptr, true);
    currentProject.store(project);
    window = makeWindow();
    project->mainWindow = window;
    render = project->findCommand(CStr("render"));
    EXPECT_EQ(render->key, -21);
    EXPECT_EQ(render->modifiers, 16);
    EXPECT_EQ(findKeyCommand(&project->keyCommands, -21, 16, 0), render);
}

TEST_F(SetupHooks, AlwaysShowModularTabShowsOrHidesTheTabAtOnce) {
    window->show(true);
    window->requestProjectChange(3, CStr());
    runIdle();
    pumpPending();
    auto tabs = [this] {
        std::string s;
        CMenuBar* bar = window->mainMenuBar;
        for (int i = 0; bar && i < bar->items->count; ++i)
            if (bar->itemAt(i)->isTab) s += std::string(bar->itemAt(i)->caption.text()) + "/";
        return s;
    };
    ASSERT_EQ(tabs(), "Tracks/Mixer/");
    std::vector<std::string> seen;
    whileOpen([&] { openSetupDialog(project, 1); }, [&](CSetupDialog* d) {
        std::vector<CListBox*> lists;
        collect(d->content, lists);
        CListBox* options = nullptr;
        for (CListBox* l : lists)
            if (l->name == "options") options = l;
        ASSERT_NE(options, nullptr);
        ASSERT_EQ(options->getItem(7)->text, "Always show modular tab");
        const CPoint at = d->controlOrigin(options);
        for (int i = 0; i < 2; ++i) {
            setTestClock(100000 + 1000 * i);  // two clicks, not a double click
            sendMouse(d, WM_LBUTTONDOWN, at.x + 6, at.y + 1 + 7 * listRowHeight + 8, MK_LBUTTON);
            sendMouse(d, WM_LBUTTONUP, at.x + 6, at.y + 1 + 7 * listRowHeight + 8);
            runIdle();  // as the dialog's loop runs it
            seen.push_back(tabs());
        }
    });
    restoreClock();
    EXPECT_EQ(seen, (std::vector<std::string>{"Modular/Tracks/Mixer/", "Tracks/Mixer/"}));
}

}  // namespace
