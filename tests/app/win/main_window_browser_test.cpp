// The main window's browser: beside the content area at its width, shown
// and hidden, found by the find command, re-read when a library category's
// folders change or the project is replaced, and its sizes kept in the
// settings file.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/main_window.h"
#include "engine/audio_file.h"
#include "engine/project.h"
#include "framework/gui/edit.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/splitter.h"
#include "framework/gui/tree_view.h"
#include "setup/browser/browser_node.h"
#include "setup/preview/preview_player.h"
#include "setup/browser/win/browser.h"
#include "shell_fixture.h"

namespace {

class MainWindowBrowser : public ShellFixture {
protected:
    void show() {
        window->show(true);
        window->setSize(900, 500);
        pumpPending();
        window->resize();
        pumpPending();
    }
    // Presses the browser's bar in its middle and drags it by dx.
    void dragBrowserBar(int dx) {
        const CPoint o = window->controlOrigin(window->browserSplitter);
        const int x = o.x + 2, y = o.y + 40;
        sendMouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        sendMouse(window, WM_MOUSEMOVE, x + dx / 2, y, MK_LBUTTON);
        sendMouse(window, WM_MOUSEMOVE, x + dx, y, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, x + dx, y, 0);
        pumpPending();
    }
};

}  // namespace

TEST_F(MainWindowBrowser, SitsLeftOfTheContentFollowsTheFindCommandAndLibraryChanges) {
    const std::string folder = dir + "samples";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::ofstream(folder + "\\a.wav") << "";
    ini->writeString(CStr("SampleFolders"), CStr(folder.c_str()), CStr("mine"));
    show();
    ASSERT_NE(window->browser, nullptr);
    EXPECT_TRUE(window->browser->visible);
    EXPECT_EQ(window->browser->width, 160);
    EXPECT_EQ(window->content->x, 164);  // after the 4-pixel splitter
    EXPECT_EQ(window->hScroll->x, 164);

    window->toggleBrowser();
    EXPECT_EQ(window->browser->width, 0);
    // The bar stays at the left edge, to drag the browser open again.
    EXPECT_TRUE(window->browserSplitter->visible);
    EXPECT_EQ(window->browserSplitter->x, 0);
    EXPECT_EQ(window->content->x, 4);
    EXPECT_EQ(window->hScroll->x, 4);
    // Find shows the browser and gives its search field the keyboard.
    window->findCommand();
    EXPECT_TRUE(window->browser->visible);
    EXPECT_EQ(window->focused, window->browser->searchField);

    CTreeView* tree = window->browser->tabsTree;
    CTreeNode* samples = findBrowserRoot(tree->root, kNodeSamples);
    tree->toggleNode(samples);
    ASSERT_EQ(samples->children->count, 1);
    std::ofstream(folder + "\\b.wav") << "";
    // The setup dialog's Browser page changed the sample folders.
    project->raiseLibraryChange(12);
    window->idle();
    EXPECT_EQ(samples->children->count, 2);
    EXPECT_TRUE(samples->expanded);

    window->browser->width = 200;
    window->browser->togglePreview();  // closed
    window->saveWindowState();
    EXPECT_EQ(ini->readInt(CStr("options"), CStr("width"), -1), 200);
    EXPECT_EQ(ini->readInt(CStr("browser"), CStr("previewHeight"), -1), 0);
}

TEST_F(MainWindowBrowser, ThePreviewPlayerAndThePoolComeWithTheBrowserAndTheVolumeIsKept) {
    show();
    CPreviewPlayer* player = dynamic_cast<CPreviewPlayer*>(project->previewPlayer);
    ASSERT_NE(player, nullptr);
    EXPECT_NE(window->browser->pool, nullptr);
    EXPECT_FLOAT_EQ(static_cast<float>(player->volume), 0.6f);  // nothing stored yet
    player->volume = 0.355f;
    window->saveWindowState();
    EXPECT_EQ(ini->readInt(CStr("browser"), CStr("previewVolume"), -1), 36);
}

TEST_F(MainWindowBrowser, AnOpenAudioPoolListsTheNewProjectsFilesAfterFileNew) {
    show();
    CAudioFile* old = new CAudioFile;
    old->path = CStr((dir + "old.wav").c_str());
    project->audioFiles.add(old);
    CTreeView* tree = window->browser->tabsTree;
    CTreeNode* pool = findBrowserRoot(tree->root, kNodePool);
    ASSERT_NE(pool, nullptr);
    tree->toggleNode(pool);
    ASSERT_EQ(pool->children->count, 1);

    window->requestProjectChange(3, CStr());
    runIdle();  // the new project
    runIdle();  // the browser's turn
    // The old file's node went with it (an empty branch stays closed).
    EXPECT_EQ(pool->children->count, 0);
}

// The bar right of the browser sizes it, never below 40 pixels, and the
// content follows; from the collapsed browser it drags it open again. The
// width dragged to is the one the "Browser" button and the settings keep.
TEST_F(MainWindowBrowser, TheBarDragsTheBrowsersWidth) {
    struct Case {
        bool collapsedFirst;
        int dx, width;
    };
    const Case cases[] = {
        {false, 60, 220},
        {false, -40, 120},
        {false, -150, 40},  // the least width
        {true, 100, 100},
        {true, 20, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "collapsed " << c.collapsedFirst << ", dx " << c.dx);
        show();
        window->browser->width = 160;
        window->resize();
        if (c.collapsedFirst) window->toggleBrowser();
        dragBrowserBar(c.dx);
        EXPECT_EQ(window->browser->width, c.width);
        EXPECT_EQ(window->browserSplitter->x, c.width);
        EXPECT_EQ(window->content->x, c.width + 4);
        EXPECT_EQ(window->hScroll->x, c.width + 4);
        window->saveWindowState();
        EXPECT_EQ(ini->readInt(CStr("options"), CStr("width"), -1), c.width);
        window->toggleBrowser();
        EXPECT_EQ(window->browser->width, 0);
        window->toggleBrowser();
        EXPECT_EQ(window->browser->width, c.width);
    }
}
