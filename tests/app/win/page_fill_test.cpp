// A new project's song window opens at its place on the Tracks page, and
// once maximised fills the page and follows the main window's size; the Mixer page's window opens at its own size; a project saved
// with the song window restored opens with it restored where it was.
#include <windows.h>

#include <string>

#include "app/docker.h"
#include "arrangement/win/song_view.h"
#include "engine/list_items.h"
#include "framework/gui/menu_bar.h"
#include "../../framework/gui/win/gui_test_support.h"
#include "framework/gui/scroll_bar.h"
#include "mixer/mixer_page.h"
#include "sequencer/model/sequencer.h"
#include "shell_fixture.h"

namespace {

CSequencer* sequencerOf(CProject* p) {
    for (CComp* c : listItems<CComp>(p->children))
        if (c->type == compSequencer) return static_cast<CSequencer*>(c);
    return nullptr;
}

CPoint clientSize(CWindow* w) {
    RECT r = {0, 0, 0, 0};
    GetClientRect(w->hwnd, &r);
    return makePoint(r.right, r.bottom);
}

class PageFill : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        registerSongView();
        window->show(true);
        // A real resize of the native window, as a user's frame drag ends.
        resizeTo(900, 600);
        window->requestProjectChange(3, CStr());
        runIdle();
        runIdle();
    }
    void resizeTo(int w, int h) {
        SetWindowPos(window->hwnd, nullptr, 0, 0, w, h, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        pumpPending();
    }
    // The page's window covers the docker, which covers the page.
    void expectFills(CWindow* view, const char* what) {
        ASSERT_TRUE(view) << what;
        EXPECT_TRUE(view->flags & windowMaximized) << what;
        const CPoint frame = clientSize(window->docker), size = view->getSize(), at = view->getPosition(true);
        EXPECT_EQ(at.x, 0) << what;
        EXPECT_EQ(at.y, 0) << what;
        EXPECT_EQ(size.x, frame.x) << what;
        EXPECT_EQ(size.y, frame.y) << what;
        // The main window's own scroll bars give their room to the page.
        EXPECT_FALSE(window->hScroll->visible) << what;
        EXPECT_FALSE(window->vScroll->visible) << what;
        const CPoint outer = window->getSize(), origin = window->docker->getPosition(true);
        EXPECT_EQ(origin.x + frame.x, outer.x - 3) << what;
        ASSERT_TRUE(window->mainMenuBar) << what;
        EXPECT_EQ(window->mainMenuBar->childWindow, view) << what;
    }
};

TEST_F(PageFill, ANewProjectsSongWindowOpensAtItsPlaceAndMaximisedFollowsTheMainWindow) {
    CSequencer* seq = sequencerOf(project);
    ASSERT_TRUE(seq && seq->editor);
    EXPECT_EQ(window->currentPage, 1);
    // The template's window opens as its record says, not maximised.
    EXPECT_EQ(seq->editorRect.maximised, 0);
    EXPECT_TRUE(seq->editor->visible);
    EXPECT_FALSE(seq->editor->flags & windowMaximized);
    EXPECT_EQ(seq->editor->getPosition(true).x, seq->editorRect.x);
    EXPECT_EQ(seq->editor->getPosition(true).y, seq->editorRect.y);
    seq->editor->maximize();
    pumpPending();
    expectFills(seq->editor, "new project maximised");
    const CPoint before = seq->editor->getSize();

    resizeTo(1000, 700);
    expectFills(seq->editor, "main window grown");
    EXPECT_EQ(seq->editor->getSize().x, before.x + 100);
    EXPECT_EQ(seq->editor->getSize().y, before.y + 100);
    resizeTo(700, 450);
    expectFills(seq->editor, "main window shrunk");

    // The Mixer page's window opens as its record says: 256 x 480, not
    // maximised.
    window->switchPage(2);
    runIdle();
    ASSERT_TRUE(window->mixerPage && window->mixerPage->editor);
    CWindow* mixer = window->mixerPage->editor;
    EXPECT_TRUE(mixer->visible);
    EXPECT_FALSE(mixer->flags & windowMaximized);
    EXPECT_EQ(window->mixerPage->editorRect.maximised, 0);
    EXPECT_EQ(mixer->getSize().x, 256);
    EXPECT_EQ(mixer->getSize().y, 480);
}

// The menu bar's titles, tabs apart, joined by "|".
std::string pageFillTitles(CMenuBar* bar) {
    std::string s;
    for (int i = 0; bar && i < bar->items->count; ++i)
        if (!bar->itemAt(i)->isTab) s += std::string(s.empty() ? "" : "|") + bar->itemAt(i)->caption.text();
    return s;
}

// A click on the menu bar's restore button, the one the bar shows now.
void pageFillClickRestore(CMainWindow* window) {
    CCaptionButton* restore = window->mainMenuBar->restoreButton;
    ASSERT_TRUE(restore && restore->visible);
    const CPoint at = window->controlOrigin(restore);
    clickAt(window, at.x + 4, at.y + 4);
}

TEST_F(PageFill, TheMenuBarsRestoreButtonGivesThePageBackItsScrollBars) {
    CSequencer* seq = sequencerOf(project);
    ASSERT_TRUE(seq && seq->editor);
    seq->editor->maximize();
    pumpPending();
    // A place that reaches below the page: restored, the window comes back
    // there, and the page gets its scroll bars back below the frame.
    const CFrameBounds before = seq->editor->savedRect;
    const int below = clientSize(window->docker).y + 100;
    seq->editor->savedRect = {before.x, 40, before.width, below};
    pageFillClickRestore(window);
    EXPECT_FALSE(seq->editor->flags & windowMaximized);
    const CPoint inFrame = clientSize(window->docker), at = seq->editor->getPosition(true);
    EXPECT_EQ(at.y, 40);
    EXPECT_EQ(seq->editor->getSize().y, below);
    EXPECT_GT(at.y + seq->editor->getSize().y, inFrame.y);
    POINT frameBottom = {0, inFrame.y}, barTop = {0, window->controlOrigin(window->hScroll).y};
    ClientToScreen(window->docker->hwnd, &frameBottom);
    ClientToScreen(window->hwnd, &barTop);
    EXPECT_TRUE(window->hScroll->visible);
    EXPECT_LE(frameBottom.y, barTop.y);
    seq->editor->maximize();
    seq->editor->savedRect = before;
    pageFillClickRestore(window);
    // Back to the rectangle it had before it was first maximised, however
    // often its page was shown since.
    const CPoint frame = clientSize(window->docker), restored = seq->editor->getSize();
    EXPECT_LT(restored.x, frame.x);
    EXPECT_LT(restored.y, frame.y);
    EXPECT_TRUE(window->hScroll->visible);
    EXPECT_TRUE(window->vScroll->visible);
    EXPECT_EQ(window->mainMenuBar->childWindow, nullptr);
    // The caption's double click maximises it again.
    seq->editor->maximize();
    expectFills(seq->editor, "maximised again");
}

// A double click on the docked mixer window's caption makes it fill the
// page and puts its own menu on the menu bar at once; the menu bar's
// restore button gives the window its place back and takes the menu away.
TEST_F(PageFill, TheMixersMenuComesWithItsMaximisingAtOnce) {
    window->switchPage(2);
    runIdle();
    ASSERT_TRUE(window->mixerPage && window->mixerPage->editor);
    CWindow* mixer = window->mixerPage->editor;
    ASSERT_TRUE(mixer->visible);
    ASSERT_FALSE(mixer->flags & windowMaximized);
    CMenuBar* bar = window->mainMenuBar;
    ASSERT_TRUE(bar);
    EXPECT_EQ(pageFillTitles(bar), "File|Window|Help");

    for (uint32_t t : {20000u, 20100u}) {
        setTestClock(t);
        clickAt(mixer, 60, 10);
    }
    restoreClock();
    ASSERT_TRUE(mixer->flags & windowMaximized);
    EXPECT_EQ(pageFillTitles(bar), "File|Channel|Window|Help");
    EXPECT_EQ(bar->childWindow, mixer);

    pageFillClickRestore(window);
    EXPECT_FALSE(mixer->flags & windowMaximized);
    EXPECT_EQ(pageFillTitles(bar), "File|Window|Help");
    EXPECT_EQ(bar->childWindow, nullptr);
}

TEST_F(PageFill, AReopenedProjectKeepsTheSongWindowsPlacement) {
    CSequencer* seq = sequencerOf(project);
    ASSERT_TRUE(seq && seq->editor);
    const std::string maximisedPath = dir + "maximised.qv", restoredPath = dir + "restored.qv";
    seq->editor->maximize();
    pumpPending();
    ASSERT_TRUE(window->safeSave(CStr(maximisedPath.c_str())));

    seq->editor->restore();
    seq->editor->setBounds(40, 30, 500, 300);
    ASSERT_TRUE(window->safeSave(CStr(restoredPath.c_str())));

    window->openProject(CStr(restoredPath.c_str()), false);
    runIdle();
    runIdle();
    seq = sequencerOf(project);
    ASSERT_TRUE(seq && seq->editor);
    EXPECT_EQ(window->currentPage, 1);
    EXPECT_EQ(seq->editorRect.maximised, 0);
    EXPECT_FALSE(seq->editor->flags & windowMaximized);
    EXPECT_EQ(seq->editor->getPosition(true).x, 40);
    EXPECT_EQ(seq->editor->getPosition(true).y, 30);
    EXPECT_EQ(seq->editor->getSize().x, 500);
    EXPECT_EQ(seq->editor->getSize().y, 300);
    EXPECT_TRUE(window->hScroll->visible);

    window->openProject(CStr(maximisedPath.c_str()), false);
    runIdle();
    runIdle();
    seq = sequencerOf(project);
    ASSERT_TRUE(seq && seq->editor);
    expectFills(seq->editor, "reopened maximised");
}

}  // namespace
