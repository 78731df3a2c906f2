// The setup dialog's frame driven by real messages: the tab row, the page
// it opens on and stores, and the rebuild that waits until no handler,
// drop-down or file window of the page runs.
#include "framework/gui/file_window.h"
#include "framework/gui/message_box.h"
#include "../../win/setup_fixture.h"

namespace {

class SetupFrame : public SetupDialogTest {};

// Whether the tab row shows a framed (chosen) tab: the frame's colour at
// the top edge of a tab, one pixel in.
int litTabs(CSetupDialog* d) {
    CBitmap* shot = captureWindow(d);
    const CPoint o = d->controlOrigin(d->pageBar);
    int lit = 0;
    for (int i = 0; i < 7; ++i)
        if (pixelAt(*shot, o.x + i * 48 + 24, o.y) == rgbColor(176, 176, 176)) ++lit;
    delete shot;
    return lit;
}

}  // namespace

TEST_F(SetupFrame, IsA400PixelSquareNamedSetupThatEscapeCloses) {
    CSetupDialog* d = open();
    EXPECT_EQ(d->name, "Setup");
    EXPECT_EQ(d->getSize().x, 400);
    EXPECT_EQ(d->getSize().y, 400);
    // Caption bar and Escape; centred on its first show.
    EXPECT_EQ(d->flags & 0x24, 0x24);
    EXPECT_EQ(d->getPosition(false).x, (screenWidth() - 400) / 2);
    EXPECT_EQ(d->getPosition(false).y, (screenHeight() - 400) / 2);
    EXPECT_EQ(d->page, 2);  // no [options] page yet
    EXPECT_EQ(d->browserCategory, 1);
    EXPECT_FALSE(d->audioChanged);
    EXPECT_EQ(CSetupDialog::current, d);
    EXPECT_EQ(d->pageBar->x, 8);
    EXPECT_EQ(d->pageBar->y, 8);
    EXPECT_GE(d->pageBar->width, 336);
    EXPECT_EQ(d->content->x, 8);
    EXPECT_EQ(d->content->y, 34);
    EXPECT_EQ(d->content->width, d->client->width - 16);
    EXPECT_EQ(d->content->height, d->client->height - 34 - 8);
    sendKeyDown(d, VK_ESCAPE);
    EXPECT_FALSE(d->visible);
    delete d;
    dialog = nullptr;
    EXPECT_EQ(CSetupDialog::current, nullptr);
    EXPECT_EQ(settings->readInt("options", "page", -1), 2);
}

TEST_F(SetupFrame, EveryPageShowsItsTextsWhole) {
    for (int page = 0; page < 7; ++page) {
        CSetupDialog* d = open(page);
        EXPECT_EQ(cutTexts(d), std::vector<std::string>{}) << "page " << page;
    }
}

TEST_F(SetupFrame, AReleaseOnTheTabRowChoosesItsFortyEightPixelTab) {
    CSetupDialog* d = open(2);
    struct Case {
        int x, page;
    } cases[] = {{0, 0}, {47, 0}, {48, 1}, {335, 6}, {100, 2}, {150, 3}};
    for (const Case& c : cases) {
        click(d->pageBar, c.x, 9);
        EXPECT_EQ(d->page, c.page) << c.x;
    }
    // Past the seventh tab, on the tab shown and off the row (a press
    // dragged away): nothing is rebuilt.
    const int builds = d->buildCount;
    click(d->pageBar, 336, 9);
    click(d->pageBar, 3 * 48 + 5, 9);
    const CPoint o = d->controlOrigin(d->pageBar);
    sendMouse(d, WM_LBUTTONDOWN, o.x + 10, o.y + 9, MK_LBUTTON);
    sendMouse(d, WM_LBUTTONUP, o.x - 20, o.y + 9);
    EXPECT_EQ(d->page, 3);
    EXPECT_EQ(d->buildCount, builds);
}

TEST_F(SetupFrame, AStoredPageOutsideTheTabsShowsNothingUntilATabIsChosen) {
    settings->write("[options]\npage=9\n");
    CSetupDialog* d = open();
    EXPECT_EQ(d->page, 9);
    EXPECT_EQ(d->content->children->count, 0);
    EXPECT_EQ(litTabs(d), 0);
    clickTab(1);
    EXPECT_EQ(d->page, 1);
    EXPECT_GT(d->content->children->count, 0);
    EXPECT_EQ(litTabs(d), 1);
    saveScreenshot(d, "setup_global_page");
}

TEST_F(SetupFrame, ReopensOnTheLastPageAndTheBrowsersCallOnItsOwn) {
    std::vector<int> shown;
    auto closeWhenShown = [&] {
        return std::unique_ptr<CWhenReady>(new CWhenReady(
            &app, [] { return CSetupDialog::current && CSetupDialog::current->visible; },
            [&] {
                shown.push_back(CSetupDialog::current->page);
                shown.push_back(CSetupDialog::current->browserCategory);
                // A category chosen now is not kept for the next opening.
                CSetupDialog::current->browserCategory = 3;
                postKey(CSetupDialog::current, VK_ESCAPE);
            }));
    };
    settings->write("[options]\npage=6\n");
    {
        auto w = closeWhenShown();
        openSetupDialog(project, -1);
        EXPECT_TRUE(w->done);
    }
    {
        auto w = closeWhenShown();
        openSetupDialog(project, 4);
        EXPECT_TRUE(w->done);
    }
    EXPECT_EQ(settings->readInt("options", "page", -1), 4);
    {
        auto w = closeWhenShown();
        openSetupDialog(project, -1);
        EXPECT_TRUE(w->done);
    }
    EXPECT_EQ(shown, (std::vector<int>{6, 1, 4, 1, 4, 1}));
    EXPECT_EQ(CSetupDialog::current, nullptr);
    // Without a host there is no main window to open it over.
    setSetupHost(nullptr);
    openSetupDialog(project, -1);
    EXPECT_EQ(CSetupDialog::current, nullptr);
}

// A rebuild asked for while a drop-down of the page is open waits until it
// has closed and its choice's handler has returned: the list that fired
// the handler still stands while it runs.
TEST_F(SetupFrame, ARebuildWaitsForTheDropDownToClose) {
    CSetupDialog* d = open(1);
    CComboBox* startup = pageControl<CComboBox>(d, "startup");
    int buildsWhileOpen = -1;
    CWhenReady duringList(&app, [&] { return startup->popup != nullptr; }, [&] {
        d->requestRebuild();
        buildsWhileOpen = d->buildCount;
    });
    const int before = d->buildCount;
    choose(startup, 0);
    EXPECT_TRUE(duringList.done);
    EXPECT_EQ(buildsWhileOpen, before);
    EXPECT_EQ(d->buildCount, before);  // the choice's handler ran first
    EXPECT_EQ(settings->readInt("options", "startwith", 9), -1);
    tick();
    EXPECT_EQ(d->buildCount, before + 1);
    EXPECT_EQ(pageControl<CComboBox>(d, "startup")->selected, 0);
}

// "Add" rebuilds the page it sits on: only after its handler has returned,
// and not while its folder chooser runs, whatever asks meanwhile.
TEST_F(SetupFrame, ARebuildWaitsForTheHandlerAndItsFileWindow) {
    CSetupDialog* d = open(4);
    CControl* add = nullptr;
    for (CButton* b : [&] {
             std::vector<CButton*> v;
             collect(d->content, v);
             return v;
         }())
        if (b->caption == "Add") add = b;
    ASSERT_NE(add, nullptr);
    const int before = d->buildCount;
    int buildsInChooser = -1;
    CWhenReady inChooser(&app, [&] { return d->runningChild && isShown(d->runningChild); }, [&] {
        d->deviceChanged();
        d->requestRebuild();
        tick();
        buildsInChooser = d->buildCount;
        postKey(d->runningChild, VK_ESCAPE);
    });
    CLoopWatchdog guard(&app, 8000);
    click(add);
    EXPECT_TRUE(inChooser.done);
    EXPECT_EQ(buildsInChooser, before);
    EXPECT_EQ(d->buildCount, before);
    EXPECT_TRUE(project->changeFlags.load() & 0x100);
    // A device change raised after "Add" keeps the category it asked for.
    project->raiseChange(0x8);
    EXPECT_EQ(project->takeLibraryChanges(), 1u << 13);
    tick();
    EXPECT_EQ(d->buildCount, before + 1);
}

// The idle's device change rebuilds the page shown, whichever it is.
TEST_F(SetupFrame, ADeviceChangeRebuildsThePageShown) {
    CSetupDialog* d = open(6);
    int builds = d->buildCount;
    setupDeviceChanged();
    EXPECT_EQ(d->buildCount, builds + 1);
    for (int page : {0, 1, 2, 3, 4, 5}) {
        clickTab(page);
        builds = d->buildCount;
        setupDeviceChanged();
        EXPECT_EQ(d->buildCount, builds + 1) << page;
    }
    // While a mouse button is held on the page, it waits for the release.
    clickTab(3);
    CControl* list = pageControl(d, "midi inputs");
    const CPoint o = d->controlOrigin(list);
    sendMouse(d, WM_LBUTTONDOWN, o.x + 100, o.y + 30, MK_LBUTTON);
    builds = d->buildCount;
    setupDeviceChanged();
    tick();
    EXPECT_EQ(d->buildCount, builds);
    sendMouse(d, WM_LBUTTONUP, o.x + 100, o.y + 30);
    tick();
    EXPECT_EQ(d->buildCount, builds + 1);
}

// The tab row is 336 pixels, seven tabs of 48, and each name sits in the
// middle of its tab, the last ("Shortcuts") as well.
TEST_F(SetupFrame, TheTabRowIs336WideWithEachNameCentredInItsTab) {
    CSetupDialog* d = open(2);
    EXPECT_EQ(d->pageBar->width, 336);
    EXPECT_EQ(d->pageBar->height, 18);
    CBitmap* shot = captureWindow(d);
    const CPoint o = d->controlOrigin(d->pageBar);
    for (int tab : {0, 6}) {
        // The names' light grey against the dark tabs and dialog.
        int first = -1, last = -1;
        for (int x = o.x + tab * 48 - 4; x < o.x + tab * 48 + 52; ++x)
            for (int y = o.y + 3; y < o.y + 15; ++y) {
                if ((pixelAt(*shot, x, y) & 0xFF) < 0x90) continue;
                if (first < 0) first = x;
                last = x;
                break;
            }
        ASSERT_GE(first, 0) << tab;
        const int middle = o.x + tab * 48 + 24;
        EXPECT_LE(std::abs((first + last + 1) / 2 - middle), 1) << tab << ": " << first << ".." << last;
    }
    delete shot;
}
