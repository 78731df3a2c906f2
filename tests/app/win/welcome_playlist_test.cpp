// The shell's side of the create-project dialog (the template chosen is
// the project built), the Help menu's web links and the Playlist window
// (its menu command, its remembered state and the idle's opening).
#include <windows.h>

#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/shell_rules.h"
#include "framework/base/process.h"
#include "framework/gui/list_box.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "setup/file_map/file_map.h"
#include "setup/create_project/win/create_project_dialog.h"
#include "setup/file_map/win/file_mapper_window.h"
#include "shell_fixture.h"

namespace {

std::vector<std::string> wpOpened;
int wpOpenResult = 42;
// Takes the place of shellOpen in helpLinkOpener: it notes the address and returns wpOpenResult,
// so no browser starts and a test can play a failing call by changing that value.
int wpRecordOpen(const CStr& address) {
    wpOpened.push_back(address.text());
    return wpOpenResult;
}

// The names of the song's tracks, in order.
std::string wpTrackNames(CProject* project) {
    std::string names;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(project->children.next(n))) {
        CSequencer* seq = dynamic_cast<CSequencer*>(c);
        if (!seq) continue;
        // Each name is closed by a bar, so a song with two tracks gives "Drum|Guitar|".
        for (int i = 0; i < seq->trackCount(); ++i) names += std::string(seq->trackAt(i)->getName().text()) + "|";
    }
    return names;
}

class WelcomeAndPlaylist : public ShellFixture {
protected:
    // Both hooks live outside the fixture, so a value set by one test would still be there in the
    // next. They go back before the base class deletes the window and the project.
    void TearDown() override {
        createProjectDialog = nullptr;
        helpLinkOpener = shellOpen;
        ShellFixture::TearDown();
    }
};

}  // namespace

// The settings preselect template 3 and the click picks row 5. That 5 must then turn up as the
// code of the pending request, in the settings, and after one idle as the tracks of the song.
TEST_F(WelcomeAndPlaylist, TheTemplateChosenInTheDialogIsTheProjectBuilt) {
    ini->writeInt(CStr("last"), CStr("template"), 3);
    registerCreateProjectDialog();
    window->show(true);
    int shown = -1;
    // newProjectCommand returns only after the dialog has closed, so what happens inside it is set
    // up beforehand: the first lambda tells when the dialog is on screen, the second works in it,
    // and the last closes it with a cancel.
    CWhenReady go(
        app, [] { return CCreateProjectDialog::running && isShown(CCreateProjectDialog::running); },
        [&] {
            CCreateProjectDialog* d = CCreateProjectDialog::running;
            shown = d->templateList->selected;
            EXPECT_NE(d->logoControl, nullptr);  // the look's start-up logo
            const CPoint o = d->controlOrigin(d->templateList);
            // Rows count from 0, so five row heights below the list's top edge, plus 1 and 8
            // pixels, is a point inside row 5.
            clickAt(d, o.x + 20, o.y + 1 + 5 * listRowHeight + 8);
            d->closeWithResult(resultOk);
        },
        [] { CCreateProjectDialog::running->closeWithResult(resultCancel); });
    CLoopWatchdog guard(app, 10000);
    window->newProjectCommand();
    EXPECT_EQ(shown, 3);
    // Closing the dialog has only left a request. The tracks are built by the idle further down,
    // so their names can't be checked before it.
    ASSERT_TRUE(project->requestPending.load());
    EXPECT_EQ(project->requestCode, 5);
    EXPECT_EQ(ini->readInt(CStr("last"), CStr("template"), -1), 5);
    runIdle();
    EXPECT_FALSE(project->requestPending.load());
    EXPECT_EQ(wpTrackNames(project), "Drum|Guitar|");
}

// The choices go straight to onHelpChoice first, then through a real click in the menu bar. Both
// ways must end in helpLinkOpener, and a result of 2 must bring up neither a message nor a window.
TEST_F(WelcomeAndPlaylist, HelpItemsOpenTheirPagesAndAFailingShellCallLeavesNoTrace) {
    helpLinkOpener = wpRecordOpen;
    CMenu menu(app, window);
    window->fillHelpMenu(&menu);
    // The menu: its three entries with a line between each two.
    std::string entries;
    std::vector<int> tags;
    for (int i = 0; i < menu.items->count; ++i) {
        CMenuItem* it = menu.itemAt(i);
        if (it->itemKind == menuItemSeparator) {
            entries += "-|";
            continue;
        }
        entries += std::string(it->text.text()) + "|";
        tags.push_back(it->tag);
    }
    EXPECT_EQ(entries, "Check for updates...|-|Visit www.tonavoq.example|-|About...|");
    EXPECT_EQ(tags, (std::vector<int>{5, 0, 4}));
    // The handler knows the product pages' tags as well.

    CControl item(window);
    // Fourteen tags go in and six addresses must come out, in the order of the tags that have one.
    // The rest must open nothing and show no message, including -1 and 100.
    for (int tag : {0, 5, 6, 8, 10, 11, 1, 2, 3, 7, 9, 12, -1, 100}) {
        item.tag = tag;
        window->onHelpChoice(&item);
    }
    ASSERT_EQ(wpOpened.size(), 6u);
    EXPECT_EQ(wpOpened[0], "https://www.tonavoq.example/");
    EXPECT_EQ(wpOpened[1],
              "https://www.tonavoq.example/checkupdate?os=win&version=3.0&versioncode=30&releasedate=20160510");
    EXPECT_EQ(wpOpened[2], "https://www.tonavoq.example/products/");
    EXPECT_EQ(wpOpened[5], "https://www.tonavoq.example/products/plugins/");
    EXPECT_TRUE(shownMessages.empty());
    wpOpenResult = 2;  // the shell's "file not found"
    item.tag = 8;
    window->onHelpChoice(&item);
    // wpOpenResult is global and TearDown does not reset it, so it goes back to 42 before an
    // ASSERT can leave the test.
    wpOpenResult = 42;
    ASSERT_EQ(wpOpened.size(), 7u);
    EXPECT_EQ(wpOpened[6], "https://www.tonavoq.example/products/drumkits/");
    EXPECT_TRUE(shownMessages.empty());

    // The same from the Help menu of the bar, clicked as a user does.
    window->show(true);
    window->setSize(900, 400);
    pumpPending();
    window->resize();
    window->repaint();
    UpdateWindow(window->hwnd);
    pumpPending();
    CMenuBarItem* help = nullptr;
    // The loop ends on the null that itemAt gives past the last item.
    for (int i = 0; window->mainMenuBar->itemAt(i); ++i)
        if (window->mainMenuBar->itemAt(i)->caption == CStr("Help")) help = window->mainMenuBar->itemAt(i);
    ASSERT_NE(help, nullptr);
    const std::string product = "Visit www.tonavoq.example";
    bool clicked = false;
    // Set up before the click on the bar, because the popup it waits for appears only through that
    // click.
    CWhenReady choose(
        app, [&] { return shownPopup(app) != nullptr; },
        [&] {
            CMenu* m = static_cast<CMenu*>(shownPopup(app));
            for (int i = 0; m->itemAt(i); ++i) {
                if (m->itemAt(i)->text != CStr(product.c_str())) continue;
                const CPoint at = m->controlOrigin(m->itemAt(i));
                // The move and the click are posted, not sent, so they stay in the queue until
                // this callback has returned and the message loop takes them up.
                PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(at.x + 10, at.y + 8));
                postClick(m, at.x + 10, at.y + 8);
                clicked = true;
            }
            // Without a matching entry the popup is closed, so the test goes on to fail at
            // ASSERT_TRUE(clicked) and does not wait on an open menu.
            if (!clicked) app->closePopups(nullptr);
        },
        [&] { app->closePopups(nullptr); });
    CLoopWatchdog guard(app, 8000);
    wpOpenResult = 2;
    const CRect title = help->getRectInWindow();
    clickAt(window, title.left + 4, title.top + 4);
    pumpPending();
    wpOpenResult = 42;
    ASSERT_TRUE(clicked);
    // Six from the loop over the tags, one from tag 8 and one from this click.
    ASSERT_EQ(wpOpened.size(), 8u);
    EXPECT_EQ(wpOpened[7], "https://www.tonavoq.example/");
    EXPECT_TRUE(shownMessages.empty());
    EXPECT_EQ(shownAbove(app, window), nullptr);
}

// The second toggle hides the window but keeps playlistWindow set, so its state can still be read
// and saved. The settings are compared after a saveWindowState call each time, first for the shown
// window, then for the hidden one.
TEST_F(WelcomeAndPlaylist, ThePlaylistCommandTogglesTheWindowWhoseStateIsKept) {
    window->show(true);
    window->togglePlaylistWindow();
    ASSERT_NE(window->playlistWindow, nullptr);
    EXPECT_TRUE(window->playlistWindow->visible);
    EXPECT_EQ(project->fileMapperWindow.load(), window->playlistWindow);
    EXPECT_GE(window->playlistWindow->width, kFileMapperWidth);
    window->playlistWindow->move(120, 140);
    window->saveWindowState();
    EXPECT_EQ(ini->readInt(CStr("file mapper"), CStr("visible"), -1), 1);
    EXPECT_EQ(ini->readInt(CStr("file mapper"), CStr("left"), -1), 120);
    EXPECT_EQ(ini->readInt(CStr("file mapper"), CStr("top"), -1), 140);
    EXPECT_EQ(ini->readInt(CStr("file mapper"), CStr("width"), -1), window->playlistWindow->width);
    window->togglePlaylistWindow();
    EXPECT_FALSE(window->playlistWindow->visible);
    window->saveWindowState();
    EXPECT_EQ(ini->readInt(CStr("file mapper"), CStr("visible"), -1), 0);
}

// SetUp calls writeSettings before it makes the window, so the main window starts with these
// values as if left by an earlier run.
class PlaylistAtStart : public WelcomeAndPlaylist {
protected:
    void writeSettings(CIniFile& i) override {
        i.writeInt(CStr("file mapper"), CStr("visible"), 1);
        i.writeInt(CStr("file mapper"), CStr("left"), 30);
        i.writeInt(CStr("file mapper"), CStr("top"), 40);
        i.writeInt(CStr("file mapper"), CStr("width"), 50);  // narrower than the buttons need
        // Text where a number belongs; the window must come up all the same.
        i.writeString(CStr("file mapper"), CStr("height"), CStr("junk"));
    }
};

// Shown at start as it was left; a program change then opens its project
// through the ordinary request at the next idle.
TEST_F(PlaylistAtStart, TheWindowComesBackAndAProgramChangeOpensItsProject) {
    window->show(true);
    ASSERT_NE(window->playlistWindow, nullptr);
    EXPECT_TRUE(window->playlistWindow->visible);
    EXPECT_EQ(window->playlistWindow->getPosition(false).x, 30);
    // The stored width of 50 is raised to the minimum, while the stored left of 30 is used as it
    // is.
    EXPECT_EQ(window->playlistWindow->width, kFileMapperWidth);
    CFileMap* map = projectFileMap(project);
    ASSERT_NE(map, nullptr);
    const std::string song = dir + "song.qv";
    ASSERT_TRUE(window->safeSave(CStr(song.c_str())));
    // Emptied, so that the song's path found here at the end can only come from the program
    // change.
    project->projectPath = CStr();
    // Slots 0, 1 and 3 name a missing file, so only program 2 leads to the saved song.
    for (int i = 0; i < 4; ++i) map->projects.add(CStr(i == 2 ? song.c_str() : "missing.qv"));
    project->fileMapProgramHook(project, 2);
    runIdle();
    EXPECT_EQ(map->selectedProject, 2);
    EXPECT_TRUE(project->requestPending.load());  // posted; the next idle opens it
    EXPECT_EQ(project->projectPath, CStr());
    runIdle();
    EXPECT_EQ(std::string(project->projectPath.text()), song);
    EXPECT_FALSE(project->requestPending.load());
}
