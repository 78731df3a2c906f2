// The mixer command: F9 and the Window menu's "Mixer" bring the mixer
// window up on its page from another page, leave it shown when it is shown,
// and toggle a floating one.
#include <windows.h>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/docker.h"
#include "engine/comp_panel.h"
#include "framework/gui/menu.h"
#include "mixer/mixer_page.h"
#include "mixer/win/mixer_strips.h"
#include "mixer/win/mixer_window.h"
#include "framework/gui/scroll_bar.h"
#include "shell_fixture.h"

namespace {

class MixerCommand : public ShellFixture {
protected:
    void newProject() {
        window->show(true);
        window->requestProjectChange(requestDefault, CStr());
        runIdle();
        runIdle();
        pumpPending();
    }
    void pressF9() {
        SetFocus(window->hwnd);
        sendKeyDown(window, VK_F9);
        sendKeyUp(window, VK_F9);
        pumpPending();
    }
    // The Window menu's "Mixer", chosen as the menu bar's popup chooses it.
    void chooseWindowMixer() {
        CMenu menu(app, window);
        window->fillWindowMenu(&menu);
        CMenuItem* mixer = nullptr;
        for (int i = 0; menu.itemAt(i); ++i)
            if (menu.itemAt(i)->text == CStr("Mixer")) mixer = menu.itemAt(i);
        ASSERT_NE(mixer, nullptr);
        mixer->onChange->fire(mixer);
        pumpPending();
    }
    bool mixerShown() {
        CMixerPage* page = window->mixerPage;
        return page && page->editor && panelLink(page->editor)->isShown();
    }
};

TEST_F(MixerCommand, F9ShowsTheMixerPageAndLeavesItShown) {
    newProject();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page, nullptr);
    const int32_t mixerTab = page->editorRect.page;
    ASSERT_GT(mixerTab, 0);
    ASSERT_NE(window->shownPage(), mixerTab);  // the song window's page
    EXPECT_FALSE(mixerShown());

    pressF9();
    EXPECT_EQ(window->shownPage(), mixerTab);
    EXPECT_TRUE(mixerShown());
    // Shown already: the command changes nothing.
    pressF9();
    EXPECT_EQ(window->shownPage(), mixerTab);
    EXPECT_TRUE(mixerShown());
}

TEST_F(MixerCommand, WindowMenuMixerShowsTheMixerPage) {
    newProject();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page, nullptr);
    const int32_t tracks = window->shownPage();
    chooseWindowMixer();
    EXPECT_EQ(window->shownPage(), page->editorRect.page);
    EXPECT_TRUE(mixerShown());
    // Back on the song window's page the mixer is hidden, and comes again.
    window->switchPage(tracks);
    pumpPending();
    EXPECT_FALSE(mixerShown());
    chooseWindowMixer();
    EXPECT_TRUE(mixerShown());
}

// A Modular setup has no pages: the mixer's window, made first by F9 after
// a project that had it on a page, floats on the main window and shows at
// once (not inside the hidden page frame).
TEST_F(MixerCommand, F9AfterAModularSetupShowsAFloatingMixerAtOnce) {
    newProject();
    window->requestProjectChange(requestModular, CStr());
    runIdle();
    runIdle();
    pumpPending();
    ASSERT_EQ(window->pageCount(), 1);
    pressF9();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page->editor, nullptr);
    CWindow* mixer = page->editor;
    EXPECT_EQ(mixer->window, window);
    EXPECT_TRUE(IsWindowVisible(mixer->hwnd));
    pressF9();
    EXPECT_FALSE(mixerShown());
}

TEST_F(MixerCommand, AFloatingMixerWindowIsToggled) {
    newProject();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page, nullptr);
    page->editorRect.page = -1;
    pressF9();
    EXPECT_TRUE(mixerShown());
    pressF9();
    EXPECT_FALSE(mixerShown());
    chooseWindowMixer();
    EXPECT_TRUE(mixerShown());
}

// The docked mixer opens at its record's size and its strips keep theirs:
// a tap on the bar's arrow and the wheel near its right edge scroll them
// down to their names.
TEST_F(MixerCommand, TheDockedMixerKeepsItsStripsSizesAndScrolls) {
    newProject();
    window->move(0, 0);
    window->setSize(960, 640);
    pumpPending();
    pressF9();
    runIdle();
    pumpPending();
    CMixerWindow* m = dynamic_cast<CMixerWindow*>(window->mixerPage->editor);
    ASSERT_NE(m, nullptr);
    ASSERT_TRUE(mixerShown());
    EXPECT_EQ(m->getSize().x, 256);
    EXPECT_EQ(m->getSize().y, 480);
    CScrollBar* bar = m->vScroll;
    ASSERT_GT(m->strips->contentHeight, m->strips->height);
    EXPECT_EQ(bar->maximum, m->strips->contentHeight - bar->height);
    const CPoint o = m->controlOrigin(bar);
    const int ax = o.x + 8, ay = o.y + bar->height - 8;
    sendMouse(m, WM_LBUTTONDOWN, ax, ay, MK_LBUTTON);
    sendMouse(m, WM_LBUTTONUP, ax, ay, 0);
    EXPECT_EQ(bar->position, 2);
    EXPECT_EQ(m->strips->content->scrollY, 2);
    sendWheel(m, m->width - 30, m->height / 2, -120 * 40);
    EXPECT_EQ(bar->position, bar->maximum);
    EXPECT_EQ(m->strips->content->scrollY, bar->maximum);
}

}  // namespace
