// The browser panel under Xvfb: categories fill when clicked open, the
// context menu's entries and commands, the search field's keys and the
// hand-over of results, drags and the plug-in folder setup.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "browser_fixture.h"
#include "engine/project.h"
#include "framework/gui/edit.h"
#include "framework/gui/splitter.h"
#include "setup/browser/browser_fill.h"
#include "setup/browser/browser_search.h"
#include "setup/preview/win/preview_strip.h"

namespace {

// "text" of the visible rows, "|"-joined.
std::string bpRows(CTreeView* tree) {
    std::string s;
    for (int i = 0; CTreeNode* n = tree->nodeAt(i * 16); ++i) s += std::string(i ? "|" : "") + n->text.text();
    return s;
}

class CBpHost : public CBrowserHost {
public:
    void openProjectFile(const CStr& path) override { opened = path.text(); }
    std::string opened;
};

int bpVstSetups = 0;
void bpCountVstSetup(CWindow*) { ++bpVstSetups; }

class BrowserPanel : public BrowserTest {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        project = new CProject(nullptr, true);
        makeBrowser(project, &host, 160);
        showBrowser();
        bpVstSetups = 0;
        CBrowser::runVstSetup = &bpCountVstSetup;
    }
    void TearDown() override {
        CBrowser::runVstSetup = savedSetup;
        GuiTest::TearDown();
        delete project;
        settings.reset();
    }
    void idleUntil(std::function<bool()> done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            browser->idle();
            pumpPending();
            Sleep(2);
        }
    }

    CProject* project = nullptr;
    CBpHost host;
    void (*savedSetup)(CWindow*) = CBrowser::runVstSetup;
};

}  // namespace

TEST_F(BrowserPanel, ACategoryFillsWhenClickedOpenAndRefreshReadsItAgain) {
    const std::string longName(120, 'k');
    disk.file("s/" + longName + " a very long sample name.wav");
    disk.file("s/b.wav");
    disk.file("s/Kit/c.wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Samples");
    EXPECT_EQ(bpRows(browser->tabsTree), "Disks|Projects|Favorites|Components|Presets|Plugins|Loops & clips|Samples|"
                                         "Kit|b.wav|" + longName + " a very long sample name.wav|Audio pool");
    browser->repaint();
    pumpPending();
    EXPECT_TRUE(browser->tabsTree->hbar->visible);  // the long name scrolls
    saveScreenshot(window, "browser_samples");
    // Read once: a new file shows only after "Refresh".
    disk.file("s/d.wav");
    disk.file("other/o.wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n[ClipFolders]\n" + disk.path("other") + "=O\n");
    pressRow(browser->tabsTree, "Loops & clips");
    EXPECT_EQ(rowOf(browser->tabsTree, "o.wav"), rowOf(browser->tabsTree, "Loops & clips") + 1);
    pressRow(browser->tabsTree, "Samples");  // collapses
    pressRow(browser->tabsTree, "Samples");
    EXPECT_EQ(rowOf(browser->tabsTree, "d.wav"), -1);
    std::string texts;
    ASSERT_TRUE(withMenu("Samples", [&](CMenu* m) {
        texts = menuItemTexts(m);
        postMenuPick(m, "Refresh");
    }));
    EXPECT_EQ(texts, "Refresh|---|Show preview");
    EXPECT_GT(rowOf(browser->tabsTree, "d.wav"), 0);
    // A folder offers "Add as"; adding writes folder = name and re-reads
    // the matching tab.
    ASSERT_TRUE(withMenu("Kit", [&](CMenu* m) {
        texts = menuItemTexts(m);
        app.closePopups(nullptr);
    }));
    EXPECT_EQ(texts, "Refresh|Add as|---|Show preview");
    browser->tabsTree->selected = browser->tabsTree->nodeAt(rowOf(browser->tabsTree, "Kit") * 16);
    browser->onAddAsFolder(21);
    EXPECT_EQ(settings->section("ClipFolders"), disk.path("other") + "=O|" + disk.path("s/Kit") + "=Kit|");
    // Two folders now: the tab lists them by name.
    const int loops = rowOf(browser->tabsTree, "Loops & clips");
    EXPECT_EQ(rowOf(browser->tabsTree, "O"), loops + 1);
    EXPECT_EQ(rowOf(browser->tabsTree, "Kit"), loops + 2);
}

TEST_F(BrowserPanel, ABigFolderOpensAtOnceAndTheIdleAddsTheRestWhichARefreshDrops) {
    const int total = kFilesShownAtOnce + 600;
    for (int i = 0; i < total; ++i) disk.file("s/f" + std::to_string(10000 + i) + ".wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Samples");
    CTreeNode* samples = findBrowserRoot(browser->tabsTree->root, kNodeSamples);
    EXPECT_EQ(samples->children->count, kFilesShownAtOnce);
    EXPECT_STREQ(browser->tabsTree->nodeAt((rowOf(browser->tabsTree, "Samples") + 1) * 16)->text.text(), "f10000.wav");
    // A refresh lists the folder anew: nothing pending comes back twice.
    browser->refreshCategory(browser->tabsTree->root, kNodeSamples);
    EXPECT_EQ(samples->children->count, kFilesShownAtOnce);
    browser->idle();
    EXPECT_GT(samples->children->count, kFilesShownAtOnce);
    for (int i = 0; i < 100 && samples->children->count < total; ++i) browser->idle();
    ASSERT_EQ(samples->children->count, total);
    // The scroll range follows the added rows.
    EXPECT_GE(browser->tabsTree->vbar->maximum, total * 16 - browser->tabsTree->height);
    EXPECT_STREQ(static_cast<CTreeNode*>(samples->children->getAt(total - 1))->text.text(),
                 ("f" + std::to_string(10000 + total - 1) + ".wav").c_str());
    // Collapsed with files pending and dropped by a refresh, it gets none
    // of them and lists anew when opened.
    browser->refreshCategory(browser->tabsTree->root, kNodeSamples);
    pressRow(browser->tabsTree, "Samples");
    EXPECT_FALSE(samples->expanded);
    EXPECT_EQ(samples->children->count, kFilesShownAtOnce);
    browser->refreshCategory(browser->tabsTree->root, kNodeSamples);
    for (int i = 0; i < 5; ++i) browser->idle();
    EXPECT_EQ(samples->children->count, 0);
    pressRow(browser->tabsTree, "Samples");
    for (int i = 0; i < 100 && samples->children->count < total; ++i) browser->idle();
    EXPECT_EQ(samples->children->count, total);
}

TEST_F(BrowserPanel, AMenuOpenedInTheScreensCornerMovesOntoTheWorkArea) {
    disk.file("s/Kit/a.wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Samples");
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // The browser's window moved so that the row "Kit" lies 20 pixels from
    // the right and 10 from the bottom edge, the pointer on it.
    const CPoint row = rowPoint(browser->tabsTree, rowOf(browser->tabsTree, "Kit"));
    const POINT pointer = {work.right - 20, work.bottom - 10};
    window->move(pointer.x - row.x, pointer.y - row.y);
    pumpPending();
    SetCursorPos(pointer.x, pointer.y);
    RECT menuRect = {}, subRect = {};
    CWhenReady sub(&app, [this] { return app.popups->count == 2 && shownPopup(&app); },
                   [&] {
                       GetWindowRect(static_cast<HWND>(shownPopup(&app)->hwnd), &subRect);
                       app.closePopups(nullptr);
                   });
    ASSERT_TRUE(withMenu("Kit", [&](CMenu* m) {
        EXPECT_EQ(menuItemTexts(m), "Refresh|Add as|---|Show preview");
        GetWindowRect(static_cast<HWND>(m->hwnd), &menuRect);
        // "Add as" opened from the keys (from the first item: the menu
        // came up under the pointer, which may have lit another).
        postKey(m, VK_HOME);
        postKey(m, VK_DOWN);
        postKey(m, VK_RIGHT);
    }));
    EXPECT_TRUE(sub.done);
    struct Case {
        const char* what;
        RECT r;
    } cases[] = {{"menu", menuRect}, {"Add as", subRect}};
    for (const Case& c : cases) {
        EXPECT_GT(c.r.right - c.r.left, 40) << c.what;
        EXPECT_GE(c.r.left, work.left) << c.what;
        EXPECT_GE(c.r.top, work.top) << c.what;
        EXPECT_LE(c.r.right, work.right) << c.what;
        EXPECT_LE(c.r.bottom, work.bottom) << c.what;
    }
    // Moved onto the work area at its right and bottom edges; the sub-menu
    // opens to the left of its menu.
    EXPECT_EQ(menuRect.right, work.right);
    EXPECT_EQ(menuRect.bottom, work.bottom);
    EXPECT_LT(subRect.left, menuRect.left);
}

TEST_F(BrowserPanel, FavoritesComeAndGoThroughTheMenu) {
    disk.file("s/Kick.WAV");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Samples");
    std::string texts;
    ASSERT_TRUE(withMenu("Kick.WAV", [&](CMenu* m) { postMenuPick(m, "Add to favorites"); }));
    EXPECT_EQ(settings->section("favorites"), "0:2=" + disk.path("s/Kick.WAV") + "|");
    pressRow(browser->tabsTree, "Favorites");
    pressRow(browser->tabsTree, "Samples");  // the favourites' group, above the category
    ASSERT_EQ(rowOf(browser->tabsTree, "Kick.WAV"), rowOf(browser->tabsTree, "Favorites") + 2);
    ASSERT_TRUE(withMenu("Kick.WAV", [&](CMenu* m) {
        texts = menuItemTexts(m);
        postMenuPick(m, "Remove");
    }));
    EXPECT_EQ(texts, "Remove|---|Show preview");
    EXPECT_EQ(settings->section("favorites"), "");
    // The last entry gone, so is its group; the node the menu was opened
    // on is no longer selected.
    EXPECT_EQ(browser->tabsTree->selected, nullptr);
    EXPECT_EQ(bpRows(browser->tabsTree).substr(0, 39), "Disks|Projects|Favorites|Components|Pre");
}

TEST_F(BrowserPanel, ReturnSearchesAndSelectsTheTextAndEscapeClosesTheResults) {
    disk.file("s/Bass.wav");
    disk.file("s/alto.wav");
    disk.file("s/none.aif");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    window->setFocusedChild(browser->searchField);
    typeText(window, "a");
    EXPECT_TRUE(browser->buttonStartsSearch);
    sendKeyDown(window, VK_RETURN);
    pumpPending();
    EXPECT_FALSE(browser->buttonStartsSearch);
    EXPECT_TRUE(browser->resultsTree->visible);
    EXPECT_FALSE(browser->tabsTree->visible);
    EXPECT_EQ(browser->searchField->selection, -1);  // the whole text
    idleUntil([this] { return browser->searches->running() == 0 && browser->resultsTree->root->children->count > 0; });
    EXPECT_EQ(bpRows(browser->resultsTree), "Samples (2)|Bass.wav|alto.wav");
    browser->repaint();
    pumpPending();
    saveScreenshot(window, "browser_search_results");
    // Typing makes the button start a search again.
    typeText(window, "x");
    EXPECT_TRUE(browser->buttonStartsSearch);
    sendKeyDown(window, VK_RETURN);
    idleUntil([this] { return browser->searches->running() == 0 && browser->resultsTree->root->children->count > 0; });
    EXPECT_EQ(bpRows(browser->resultsTree), "<no items found>");
    sendKeyDown(window, VK_ESCAPE);
    pumpPending();
    EXPECT_STREQ(browser->searchField->text.text(), "");
    EXPECT_TRUE(browser->tabsTree->visible);
    EXPECT_FALSE(browser->resultsTree->visible);
    EXPECT_TRUE(browser->buttonStartsSearch);
}

// An empty search box matches nothing: Return (or the button) shows the
// single line "<no items found>".
TEST_F(BrowserPanel, AnEmptySearchFindsNothing) {
    disk.file("s/Bass.wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    window->setFocusedChild(browser->searchField);
    ASSERT_STREQ(browser->searchField->text.text(), "");
    sendKeyDown(window, VK_RETURN);
    idleUntil([this] { return browser->searches->running() == 0 && browser->resultsTree->root->children->count > 0; });
    EXPECT_TRUE(browser->resultsTree->visible);
    EXPECT_EQ(bpRows(browser->resultsTree), "<no items found>");
}

TEST_F(BrowserPanel, ADragCarriesCopiesOfTheSelectedAndMarkedFiles) {
    disk.file("s/one.wav");
    disk.file("s/two.wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Components");
    pressRow(browser->tabsTree, "Samples");
    pressRow(browser->tabsTree, "two.wav");
    pressRow(browser->tabsTree, "Group", true, MK_CONTROL);
    pressRow(browser->tabsTree, "one.wav", true, MK_CONTROL);
    browser->onDragStart(browser->tabsTree);
    CList* items = app.dragItems();
    ASSERT_NE(items, nullptr);
    std::string got;
    for (int i = 0; i < items->count; ++i) {
        CDropItem* d = static_cast<CDropItem*>(items->getAt(i));
        got += std::string(d->name.text()) + ":" + std::to_string(d->kind) + "|";
    }
    EXPECT_EQ(got, "Group:18|one.wav:0|two.wav:0|");
    // A refresh while the drag runs leaves the items whole.
    browser->refreshCategory(browser->tabsTree->root, kNodeSamples);
    EXPECT_EQ(std::string(static_cast<CDropItem*>(items->getAt(2))->path.text()), disk.path("s/two.wav"));
    app.endDrag();
    // A category carries nothing.
    browser->tabsTree->root->clearMarks();
    browser->tabsTree->selected = browser->tabsTree->nodeAt(rowOf(browser->tabsTree, "Samples") * 16);
    browser->onDragStart(browser->tabsTree);
    EXPECT_EQ(inputState.dragSource, nullptr);
}

TEST_F(BrowserPanel, ADoubleClickedProjectOpensAndPluginsWithoutAFolderOpenTheSetup) {
    disk.file("p/Song.QV");
    settings->write("[ProjectFolders]\n" + disk.path("p") + "=P\n");
    pressRow(browser->tabsTree, "Projects");
    const CPoint p = rowPoint(browser->tabsTree, rowOf(browser->tabsTree, "Song"));
    setTestClock(clock += 1000);
    sendMouse(window, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, p.x, p.y);
    setTestClock(clock += 100);
    sendMouse(window, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, p.x, p.y);
    EXPECT_EQ(host.opened, disk.path("p/Song.QV"));

    pressRow(browser->tabsTree, "Plugins");
    EXPECT_EQ(bpVstSetups, 0);  // not inside the click
    browser->idle();
    EXPECT_EQ(bpVstSetups, 1);
    browser->idle();
    EXPECT_EQ(bpVstSetups, 1);
}

TEST_F(BrowserPanel, NamesPastThePathLimitOrOutsideTheCodePageAreListedNotOpened) {
    disk.folder("s");
    const std::string longName = std::string(240, 'L') + ".wav";
    const std::string narrow = disk.path("s");
    const std::wstring folder(narrow.begin(), narrow.end());
    const std::wstring wideLong(longName.begin(), longName.end());
    for (const std::wstring& name : {L"\\\\?\\" + folder + L"\\" + wideLong, folder + L"\\\x4E2D\x6587.wav"}) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        CloseHandle(h);
    }
    disk.file("s/plain.wav");
    settings->write("[SampleFolders]\n" + disk.path("s") + "=S\n");
    pressRow(browser->tabsTree, "Samples");
    // The long name is shown whole (its path passes 259 characters); the
    // name the code page cannot hold shows as the system spells it.
    EXPECT_GT(rowOf(browser->tabsTree, longName.c_str()), 0);
    EXPECT_GT(rowOf(browser->tabsTree, "plain.wav"), 0);
    EXPECT_EQ(findBrowserRoot(browser->tabsTree->root, kNodeSamples)->children->count, 3);
    browser->repaint();
    pumpPending();
}

TEST_F(BrowserPanel, APreviewStripStoredOrDraggedTooTallLeavesTheBarATreeAndTheSplitter) {
    // 600 pixels: the bar and spacer (26), a tree of 48 and the splitter (4)
    // leave the strip at most 522.
    for (const char* stored : {"1000", "2147483647"}) {
        settings->write(std::string("[browser]\npreviewHeight=") + stored + "\n");
        makeBrowser(project, &host, 160);
        showBrowser();
        EXPECT_EQ(browser->previewStrip->height, 522) << stored;
        EXPECT_EQ(browser->previewStrip->y, 78) << stored;
        EXPECT_EQ(browser->previewSplitter->y, 74) << stored;
        EXPECT_EQ(browser->tabsTree->y, 26) << stored;
        EXPECT_EQ(browser->tabsTree->height, 48) << stored;
        EXPECT_EQ(std::to_string(browser->previewHeight), stored);  // kept as the user left it
    }
    saveScreenshot(window, "browser_preview_tallest");
    // The splitter dragged far above the browser stops there too, and one
    // drag down takes the strip down at once.
    sendMouse(window, WM_LBUTTONDOWN, 50, 75, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, 50, -400, MK_LBUTTON);
    EXPECT_EQ(browser->previewStrip->height, 522);
    EXPECT_EQ(browser->previewSplitter->y, 74);
    sendMouse(window, WM_MOUSEMOVE, 50, 300, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, 50, 300);
    EXPECT_EQ(browser->previewStrip->height, 297);
    EXPECT_EQ(browser->previewHeight, 297);
    // A browser made shorter shows less of the strip and, made tall again,
    // the height the user chose.
    browser->height = 200;
    browser->layout();
    EXPECT_EQ(browser->previewStrip->height, 122);
    EXPECT_EQ(browser->tabsTree->height, 48);
    browser->height = 600;
    browser->layout();
    EXPECT_EQ(browser->previewStrip->height, 297);
    EXPECT_EQ(browser->previewHeight, 297);
}

namespace {

// The hint the main window's bar shows for each control the mouse enters.
class CBpHints : public CBase {
public:
    void hovered(CControl* c) { shown.push_back(c ? c->hint.text() : "-"); }
    std::vector<std::string> shown;
};

}  // namespace

// The search button carries its glyph and no hint of its own: the main
// window's bar shows nothing for it.
TEST_F(BrowserPanel, TheSearchButtonHasNoHint) {
    CBpHints hints;
    app.mainWindow = window;
    app.onHover = new CDelegate(&hints, &CBpHints::hovered);
    const CPoint b = window->controlOrigin(browser->searchButton);
    sendMouse(window, WM_MOUSEMOVE, b.x + 8, b.y + 8);
    EXPECT_EQ(app.mouseControl, browser->searchButton);
    delete app.onHover;
    app.onHover = nullptr;
    app.mainWindow = nullptr;
    EXPECT_EQ(hints.shown, (std::vector<std::string>{""}));
}
