// The main window's menus as a user meets them: opened by a click on their
// title, the item under the mouse lit, the keys of the commands beside
// their items, a command that cannot run saying why.
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/docker.h"
#include "app/main_bar_rules.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/project.h"
#include "framework/gui/bitmap.h"
#include "framework/gui/button.h"
#include "framework/gui/file_window.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/scroll_bar.h"
#include "mixer/effect_insert.h"
#include "mixer/mixer_page.h"
#include "processors/multieffect/multi_effect.h"
#include "processors/multieffect/win/multi_effect_panel.h"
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

// Opens a title of the main window's bar with a click and clicks its entry
// of that text; false when the entry is not there.
bool chooseFromMainMenu(CApp* app, CMainWindow* window, const char* title, const char* text) {
    CMenuBar* bar = window->mainMenuBar;
    CMenuBarItem* t = menuTitle(bar, title);
    if (!t) return false;
    CMenu* m = bar->menu;
    bool clicked = false;
    CWhenReady opened(app, [&] { return m->visible && isShown(m); }, [&] {
        CMenuItem* it = m->itemAt(menuItemIndex(m, text));
        if (!it) {
            postKey(m, VK_ESCAPE);
            return;
        }
        const LPARAM where = MAKELPARAM(m->client->x + it->x + 30, m->client->y + it->y + 8);
        // The shared menu takes no move to where the mouse last was: come
        // from beside it, as a hand does.
        SendMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(m->client->x + it->x + 31, m->client->y + it->y + 9));
        SendMessageA(m->hwnd, WM_MOUSEMOVE, 0, where);
        PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, where);
        PostMessageA(m->hwnd, WM_LBUTTONUP, 0, where);
        clicked = true;
    });
    CLoopWatchdog watchdog(app, 8000);
    const CPoint at = window->controlOrigin(t);
    sendMouse(window, WM_LBUTTONDOWN, at.x + 5, at.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, at.x + 5, at.y + 8, 0);
    pumpPending();
    return clicked && !watchdog.fired;
}

// The caption button of a kind (1 close, 2 maximise) clicked as a hand does.
void clickCaptionButton(CWindow* w, int kind) {
    std::vector<CCaptionButton*> buttons;
    collect(w, buttons);
    for (CCaptionButton* b : buttons)
        if (b->buttonKind == kind) {
            const CPoint at = w->controlOrigin(b);
            SendMessageA(w->hwnd, WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
            clickAt(w, at.x + 8, at.y + 8);
            return;
        }
    ADD_FAILURE() << "no caption button of kind " << kind;
}

// The Window menu's entries as the main window builds them, joined by "|",
// a line as "---".
std::string windowMenuTextsOf(CApp* app, CMainWindow* window) {
    CMenu listed(app, window);
    listed.tag = 3;
    window->buildMainMenu(&listed);
    std::string texts;
    for (int i = 0; listed.itemAt(i); ++i)
        texts += std::string(i ? "|" : "") +
                 (listed.itemAt(i)->itemKind == menuItemSeparator ? "---" : listed.itemAt(i)->text.text());
    return texts;
}

// The main window shown with these pages in place of its own, the one at
// index shown, its docked windows opened.
void showMenusPages(CMainWindow* window, std::initializer_list<const char*> pages, int shown) {
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    window->clearPages();
    for (const char* n : pages) window->addPage(CStr(n));
    window->switchPage(shown);
    window->idle();
    pumpPending();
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

// The "Modular setup" project has no sequencer: rendering has no song to
// work on and says so; the MIDI file commands work with the project's
// sequencer only, so without one they open no file window and say nothing.
TEST_F(MainWindowMenus, WithoutASequencerRenderSaysWhyAndTheMidiFileCommandsDoNothing) {
    ASSERT_EQ(songOf(project), nullptr);
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    window->buildMenuBar();
    pumpPending();
    CMenuBar* bar = window->mainMenuBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(menuTitle(bar, "File"), nullptr);
    int fileWindows = 0;
    CWhenReady fileWindow(
        app, [&] { return dynamic_cast<CFileWindow*>(lastShownWindow(app)) && isShown(lastShownWindow(app)); },
        [&] {
            ++fileWindows;
            static_cast<CDialog*>(lastShownWindow(app))->closeWithResult(0);
        },
        nullptr, 60000);
    for (const char* text : {"Export Project...", "Import MIDI file...", "Export to MIDI file..."})
        EXPECT_TRUE(chooseFromMainMenu(app, window, "File", text)) << text;
    EXPECT_TRUE(window->dispatchKeyCommand(-19, 0));  // F5
    EXPECT_EQ(project->offlineJob, nullptr);
    std::vector<std::string> said;
    for (const ShownMessage& m : shownMessages) said.push_back(m.title + "|" + m.text);
    EXPECT_EQ(said, (std::vector<std::string>{"Render|Can't render without a Sequencer: add one on the Modular page",
                                              "Render|Can't render without a Sequencer: add one on the Modular page"}));
    EXPECT_EQ(fileWindows, 0);
}

namespace {

// A component with a floating window of its own, shown at once.
class CMenuWindowedComp : public CComp {
public:
    CMenuWindowedComp(CProject* p, const char* title) : CComp(p) {
        kind = kindComp;
        type = compGroup;
        hasEditor = true;
        setName(title);
        editorRect.page = -1;
    }
    void openEditor(int show) override {
        if (!editor) {
            CWindow* parent = editorParent ? editorParent : project->mainWindow;
            editor = newPanel(parent);
            if (show) editor->show(true);
            return;
        }
        if (!show) return;
        if (editor->visible)
            editor->close();
        else
            editor->show(true);
    }
    virtual CCompPanel* newPanel(CWindow* parent) {
        return new CCompPanel(this, parent->app, parent, windowCaption, getName(), 40, 40, 160, 100);
    }
};

}  // namespace

// The Window menu lists every component window with the inserts of its
// channels, then the FX buses; its Browser entry shows and hides the
// browser, Modular shows and hides the Modular tab, and Close all closes
// every floating window, the mixer's and the inserts' too.
TEST_F(MainWindowMenus, TheWindowMenuListsInsertsAndBusesAndItsEntriesAct) {
    CMenuWindowedComp* synth = new CMenuWindowedComp(project, "Synth");
    project->children.add(synth);
    CMenuWindowedComp* fx = new CMenuWindowedComp(project, "Synth FX");
    CChannel* ch = synth->addOutputChannel();
    ch->inserts.add(fx);
    fx->hostChannel = ch;
    CMenuWindowedComp* bus = new CMenuWindowedComp(project, "Bus");
    project->buses.add(bus);
    CMenuWindowedComp* busFx = new CMenuWindowedComp(project, "Bus FX");
    CChannel* busCh = bus->addOutputChannel();
    busCh->inserts.add(busFx);
    busFx->hostChannel = busCh;
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    window->clearPages();
    for (const char* n : {"Modular", "Tracks"}) window->addPage(CStr(n));
    window->buildMenuBar();
    pumpPending();

    const std::string texts = windowMenuTextsOf(app, window);
    const std::string head = "Close all|---|Browser|Mixer|Modular|---|";
    ASSERT_EQ(texts.substr(0, head.size()), head);
    const std::string tail = "Synth|Synth FX|---|Bus|Bus FX";
    ASSERT_GE(texts.size(), tail.size());
    EXPECT_EQ(texts.substr(texts.size() - tail.size()), tail) << texts;

    // An insert's entry opens the insert's window.
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Bus FX"));
    ASSERT_NE(busFx->editor, nullptr);
    EXPECT_TRUE(busFx->editor->visible);

    const int32_t browserBefore = window->browserWidth();
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Browser"));
    EXPECT_NE(window->browserWidth() > 0, browserBefore > 0);
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Browser"));
    EXPECT_EQ(window->browserWidth() > 0, browserBefore > 0);

    // Two pages, the Modular tab hidden: Modular shows it and its page.
    window->currentPage = 1;
    ASSERT_FALSE(window->docker->isModularTabShown());
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Modular"));
    EXPECT_TRUE(window->docker->isModularTabShown());
    EXPECT_EQ(window->currentPage, 0);
    window->idle();
    EXPECT_NE(menuTitle(window->mainMenuBar, "Modular"), nullptr);  // its tab
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Modular"));
    EXPECT_FALSE(window->docker->isModularTabShown());
    EXPECT_EQ(window->currentPage, 1);
    window->idle();
    EXPECT_EQ(menuTitle(window->mainMenuBar, "Modular"), nullptr);

    // Close all: every shown floating window goes, the mixer's with them.
    for (CComp* c : {static_cast<CComp*>(synth), static_cast<CComp*>(fx), static_cast<CComp*>(bus)}) c->openEditor(1);
    window->mixerPage->editorRect.page = -1;
    window->showMixerWindow();
    ASSERT_NE(window->mixerPage->editor, nullptr);
    ASSERT_TRUE(window->mixerPage->editor->visible);
    pumpPending();
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Close all"));
    for (CComp* c : {static_cast<CComp*>(synth), static_cast<CComp*>(fx), static_cast<CComp*>(bus),
                     static_cast<CComp*>(busFx), static_cast<CComp*>(window->mixerPage)})
        EXPECT_FALSE(c->editor && c->editor->visible) << c->getName().text();
}

// FX buses made from a send menu are effect racks with windows of their
// own: the Window menu lists them after a line, and an entry opens the
// bus's window.
TEST_F(MainWindowMenus, TheWindowMenuListsTheEffectRacksOfTheFxBuses) {
    const CMultiEffect::EditorOpener opener = CMultiEffect::editorOpener;
    registerMultiEffectEditor();
    CComp* reverb = addEffectToList(project, &project->buses, CStr("Reverb"), CStr(), true);
    CComp* delay = addEffectToList(project, &project->buses, CStr("Delay"), CStr(), true);
    ASSERT_TRUE(reverb && delay);
    ASSERT_EQ(project->buses.indexOf(delay), 1);
    window->show(true);
    window->setBounds(0, 0, 800, 500);
    window->buildMenuBar();
    pumpPending();

    const std::string texts = windowMenuTextsOf(app, window);
    const std::string tail = "---|Reverb|Delay";
    ASSERT_GE(texts.size(), tail.size());
    EXPECT_EQ(texts.substr(texts.size() - tail.size()), tail) << texts;

    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Delay"));
    ASSERT_NE(delay->editor, nullptr);
    EXPECT_TRUE(delay->editor->visible);
    EXPECT_EQ(reverb->editor, nullptr);
    CMultiEffect::editorOpener = opener;
}

// The main scroll bars follow the docked windows of the shown page at
// once: a window closed there gives its room back, and one the Window menu
// opens far to the right can be scrolled to.
TEST_F(MainWindowMenus, TheScrollRangeFollowsWindowsClosedAndOpenedOnTheShownPage) {
    CMenuWindowedComp* home = new CMenuWindowedComp(project, "Home");
    CMenuWindowedComp* away = new CMenuWindowedComp(project, "Away");
    for (CMenuWindowedComp* c : {home, away}) {
        c->editorRect.page = 1;
        c->editorRect.y = 40;
        project->children.add(c);
    }
    home->editorRect.x = 40;
    away->editorRect.x = 1400;
    showMenusPages(window, {"Modular", "Windows"}, 1);
    ASSERT_TRUE(home->editor && away->editor && away->editor->visible);
    CScrollBar* h = window->hScroll;
    const int32_t beyond = 1400 + away->editor->getSize().x - h->width;
    ASSERT_EQ(away->editor->getPosition(true).x, 1400);
    ASSERT_EQ(h->maximum, beyond);

    // Closed by its caption's close button: nothing beyond the page.
    clickCaptionButton(away->editor, 1);
    pumpPending();
    ASSERT_FALSE(away->editor->visible);
    EXPECT_EQ(h->maximum, 0);

    // Opened again from the Window menu, at its place.
    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Away"));
    ASSERT_TRUE(away->editor->visible);
    ASSERT_EQ(away->editor->getPosition(true).x, 1400);
    EXPECT_EQ(h->maximum, beyond);
    // A press on the bar's track beyond the thumb brings it nearer.
    const CPoint ho = window->controlOrigin(h);
    sendMouse(window, WM_LBUTTONDOWN, ho.x + h->width - 20, ho.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, ho.x + h->width - 20, ho.y + 8, 0);
    ASSERT_GT(h->position, 0);
    EXPECT_EQ(away->editor->getPosition(true).x, 1400 - h->position);
    EXPECT_EQ(home->editor->getPosition(true).x, 40 - h->position);
}

namespace {

// A press and release of the left button at a screen point as the system
// delivers a hand's: the window under it is activated before the press.
void menusHardwareClick(CPoint at) {
    SetCursorPos(at.x, at.y);
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_MOUSE;
    in[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    in[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    SendInput(2, in, sizeof(INPUT));
}

// Pumps and ticks until the condition holds or two seconds have gone.
bool menusPumpUntil(CApp* app, const std::function<bool()>& done) {
    for (int i = 0; i < 200 && !done(); ++i) {
        pumpPending();
        app->tickTimers();
        Sleep(10);
    }
    return done();
}

}  // namespace

// Every focus change rebuilds the menu bar: a click on "File" that takes
// the focus from another window, or from a docked window, still opens the
// File menu.
TEST_F(MainWindowMenus, AClickOnATitleThatBringsTheFocusBackOpensItsMenu) {
    CMenuWindowedComp* floating = new CMenuWindowedComp(project, "Floating");
    CMenuWindowedComp* docked = new CMenuWindowedComp(project, "Docked");
    project->children.add(floating);
    project->children.add(docked);
    docked->editorRect.page = 1;
    docked->editorRect.x = 40;
    docked->editorRect.y = 40;
    showMenusPages(window, {"Modular", "Windows"}, 1);
    ASSERT_TRUE(docked->editor && docked->editor->visible);
    CMenuBar* bar = window->mainMenuBar;
    auto fileTitleOnScreen = [&] {
        const CPoint w = window->getPosition(false), t = window->controlOrigin(menuTitle(bar, "File"));
        return makePoint(w.x + t.x + 5, w.y + t.y + 8);
    };
    auto fileMenuOpen = [&] { return bar->menu->visible && isShown(bar->menu) && bar->menu->tag == 1; };
    // The menu's popup loop runs until the menu closes: looked at from there.
    auto clickFile = [&](const char* after) {
        bool opened = false;
        CWhenReady look(
            app, fileMenuOpen,
            [&] {
                opened = menuItemIndex(bar->menu, "Exit") >= 0;
                        app->closePopups(nullptr);
            },
            nullptr, 3000);
        CLoopWatchdog watchdog(app, 4000);
        menusHardwareClick(fileTitleOnScreen());
        menusPumpUntil(app, [&] { return look.done || look.timedOut; });
        EXPECT_TRUE(opened) << after;
        EXPECT_TRUE(window->hasFocus()) << after;
    };

    // The focus on a floating window of the program.
    floating->editorRect.x = 500;
    floating->editorRect.y = 300;
    floating->openEditor(1);
    SetForegroundWindow(floating->editor->hwnd);
    ASSERT_TRUE(menusPumpUntil(app, [&] { return !window->hasFocus(); }));
    clickFile("from a floating window");

    // The focus on the docked window, clicked first.
    const CPoint d = docked->editor->getPosition(false);
    menusHardwareClick(makePoint(d.x + 60, d.y + 50));
    ASSERT_TRUE(menusPumpUntil(app, [] { return HIWORD(GetQueueStatus(QS_INPUT)) == 0; }));
    ASSERT_EQ(window->docker->dockedWindows->getAt(0), docked->editor);
    clickFile("from a docked window");
}

namespace {

// A docked window that keeps the keys that reach it.
class CKeyKeepingPanel : public CCompPanel {
public:
    using CCompPanel::CCompPanel;
    bool keyDown(int key, int modifiers) override {
        keys.push_back(key);
        return true;
    }
    std::vector<int> keys;
};

// A component whose resizable window, docked on page 1, keeps its keys,
// shown at once; shown again, it brings its page up as a component does.
class CFrontTestComp : public CMenuWindowedComp {
public:
    CFrontTestComp(CProject* p, const char* title, int32_t x) : CMenuWindowedComp(p, title) {
        editorRect.page = 1;
        editorRect.x = x;
        editorRect.y = 40;
    }
    void openEditor(int show) override {
        const bool opened = editor != nullptr;
        CMenuWindowedComp::openEditor(show);
        if (opened && show) CComp::openEditor(show);
    }
    CCompPanel* newPanel(CWindow* parent) override {
        return new CKeyKeepingPanel(this, parent->app, parent, windowCaption | windowResizable | windowMaximizeBox,
                                    getName(), editorRect.x, editorRect.y, 160, 100);
    }
    CKeyKeepingPanel* panel() { return static_cast<CKeyKeepingPanel*>(editor); }
};

// A click inside a docked window, as the system delivers one: the window
// is asked whether it activates, then pressed.
void clickDocked(CMainWindow* main, CWindow* w) {
    SendMessageA(w->hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main->hwnd), MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    clickAt(w, 60, 50);
    pumpPending();
}

}  // namespace

// A docked window closed and opened again from the Window menu while its
// page is shown is one of the page's windows again: it comes up in front,
// a click brings it back to the front after another was clicked, it takes
// the keys, Tab reaches it, and maximised it puts its buttons on the menu
// bar in place of the scroll bars.
TEST_F(MainWindowMenus, ADockedWindowOpenedAgainOnItsPageIsAFrontWindowOfThePage) {
    CFrontTestComp* home = new CFrontTestComp(project, "Home", 40);
    CFrontTestComp* away = new CFrontTestComp(project, "Away", 300);
    project->children.add(home);
    project->children.add(away);
    showMenusPages(window, {"Modular", "Windows"}, 1);
    ASSERT_TRUE(home->editor && away->editor && away->editor->visible && home->editor->visible);
    CDockWindow* docker = window->docker;
    CList* list = docker->dockedWindows;
    clickDocked(window, home->editor);
    ASSERT_EQ(GetWindow(docker->hwnd, GW_CHILD), home->editor->hwnd);

    clickCaptionButton(away->editor, 1);
    pumpPending();
    ASSERT_FALSE(away->editor->visible);
    EXPECT_EQ(list->indexOf(away->editor), -1);
    EXPECT_EQ(docker->activeWindow, home->editor);

    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Away"));
    ASSERT_TRUE(away->editor->visible);
    EXPECT_EQ(list->getAt(0), away->editor);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(docker->activeWindow, away->editor);
    EXPECT_EQ(GetWindow(docker->hwnd, GW_CHILD), away->editor->hwnd);

    // Home clicked, then Away: each comes to the front in turn.
    clickDocked(window, home->editor);
    EXPECT_EQ(list->getAt(0), home->editor);
    EXPECT_EQ(docker->activeWindow, home->editor);
    clickDocked(window, away->editor);
    EXPECT_EQ(list->getAt(0), away->editor);
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(docker->activeWindow, away->editor);

    // A key the main window does not take goes to the front window.
    SetFocus(window->hwnd);
    ASSERT_TRUE(window->hasFocus());
    sendKeyDown(window, 'Q');
    EXPECT_EQ(away->panel()->keys, std::vector<int>{'q'});
    EXPECT_TRUE(home->panel()->keys.empty());

    // Tab brings the window at the back up: Home, then Away again.
    sendKeyDown(window, VK_TAB);
    EXPECT_EQ(list->getAt(0), home->editor);
    sendKeyDown(window, VK_TAB);
    EXPECT_EQ(list->getAt(0), away->editor);

    // Maximised by its caption button: its caption goes, the menu bar
    // carries its close and restore buttons, and the scroll bars go.
    clickCaptionButton(away->editor, 2);
    pumpPending();
    ASSERT_TRUE(away->editor->flags & windowMaximized);
    EXPECT_FALSE(away->editor->captionBar->visible);
    EXPECT_EQ(window->mainMenuBar->childWindow, away->editor);
    EXPECT_FALSE(window->hScroll->visible);
    EXPECT_FALSE(window->vScroll->visible);
}

// A window opened from the Window menu while another page is shown is
// placed on its own page as a window not yet placed: on top of the
// windows already there.
TEST_F(MainWindowMenus, AWindowOpenedFromAnotherPageComesUpOnTopOfItsPage) {
    CFrontTestComp* first = new CFrontTestComp(project, "First", 40);
    CFrontTestComp* second = new CFrontTestComp(project, "Second", 120);
    CFrontTestComp* elsewhere = new CFrontTestComp(project, "Elsewhere", 200);
    for (CFrontTestComp* c : {first, second, elsewhere}) project->children.add(c);
    second->editorRect.page = 2;
    first->editorRect.page = 2;
    showMenusPages(window, {"Modular", "Here", "There"}, 2);
    ASSERT_TRUE(first->editor && second->editor);
    clickCaptionButton(second->editor, 1);
    pumpPending();
    ASSERT_FALSE(second->editor->visible);
    window->switchPage(1);
    window->idle();
    pumpPending();
    ASSERT_TRUE(elsewhere->editor && elsewhere->editor->visible);
    ASSERT_FALSE(first->editor->visible);

    ASSERT_TRUE(chooseFromMainMenu(app, window, "Window", "Second"));
    window->idle();
    pumpPending();
    EXPECT_EQ(window->currentPage, 2);
    EXPECT_FALSE(elsewhere->editor->visible);
    ASSERT_TRUE(first->editor->visible && second->editor->visible);
    CList* list = window->docker->dockedWindows;
    EXPECT_EQ(list->count, 2);
    EXPECT_EQ(list->getAt(0), second->editor);
    EXPECT_EQ(window->docker->activeWindow, second->editor);
    // On top of the page's stacking as well.
    EXPECT_EQ(GetWindow(window->docker->hwnd, GW_CHILD), second->editor->hwnd);
}
