// The main window's pages and docking, driven by real messages on the page
// tabs: the hit test with the Modular tab hidden, adding by a double
// click, moving a page by its tab, docking windows on a new page, the
// wheel, and the page blocks of the project file.
#include <algorithm>
#include <string>

#include "../../framework/gui/win/gui_test_support.h"
#include "app/docker.h"
#include "app/page_tabs.h"
#include "app/project_file.h"
#include "engine/comp_panel.h"
#include "engine/list_items.h"
#include "engine/undo.h"
#include "framework/gui/input_dialog.h"
#include "freed_memory.h"
#include "framework/base/mem_stream.h"
#include "framework/gui/menu.h"
#include "framework/gui/menu_bar.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/view_look_elements.h"
#include "mixer/mixer_page.h"
#include "shell_fixture.h"

namespace {

// A component with a window of its own.
class CWindowedComp : public CComp {
public:
    CWindowedComp(CProject* p, const char* title, bool resizable) : CComp(p), resizable(resizable) {
        kind = kindComp;
        type = compGroup;
        hasEditor = true;
        setName(title);
        editorRect.page = -1;
        editorRect.x = 40;
        editorRect.y = 40;
    }
    void openEditor(int show) override {
        if (!editor) {
            CWindow* parent = editorParent ? editorParent : project->mainWindow;
            editor = new CCompPanel(this, parent->app, parent, windowCaption | (resizable ? windowResizable : 0),
                                    getName(), editorRect.x, editorRect.y, 160, 100);
            if (show) editor->show(true);
            return;
        }
        if (!show) return;
        if (editor->visible)
            editor->close();
        else
            editor->show(true);
    }
    bool resizable;
};

std::string pagesOf(CMainWindow* w) {
    std::string s;
    for (int i = 0; i < w->pageCount(); ++i) s += std::string(i ? "/" : "") + w->pageName(i).text();
    return s;
}

class Pages : public ShellFixture {
protected:
    void writeSettings(CIniFile& i) override { i.writeInt(CStr("options"), CStr("editor-tabs-menu"), 0); }
    void show() {
        window->show(true);
        window->setSize(900, 500);
        pumpPending();
        window->resize();
        pumpPending();
    }
    // Tab widths as the tab control would measure them.
    void measureTabs(int32_t width = 60) {
        for (int i = 0; i < window->pageCount(); ++i) window->docker->page(i)->value = width;
    }
    CPoint tabAt(int32_t page, int32_t width = 60) {
        const CPoint o = window->controlOrigin(window->pageTabs);
        const bool modular = window->docker->isModularTabShown();
        return makePoint(o.x + (page - (modular ? 0 : 1)) * width + width / 2, o.y + 9);
    }
    CWindowedComp* addComp(const char* title, int32_t page, bool resizable = true) {
        CWindowedComp* c = new CWindowedComp(project, title, resizable);
        c->editorRect.page = page;
        project->children.add(c);
        return c;
    }
};

TEST_F(Pages, TheTabHitTestSkipsTheHiddenModularTab) {
    window->clearPages();
    for (const char* n : {"Modular", "Tracks", "Mixer"}) window->addPage(CStr(n));
    EXPECT_FALSE(window->docker->isModularTabShown());
    measureTabs(50);
    EXPECT_EQ(window->docker->pageAtX(0), window->docker->page(1));
    EXPECT_EQ(window->docker->pageAtX(50), window->docker->page(2));
    EXPECT_EQ(window->docker->pageAtX(100), nullptr);
}

TEST_F(Pages, ADoubleClickOnEmptyTabSpaceAddsAPageAndUndoTakesItBack) {
    show();
    window->clearPages();
    for (const char* n : {"Modular", "Tracks"}) window->addPage(CStr(n));
    window->currentPage = 1;
    measureTabs();
    const CPoint o = window->controlOrigin(window->pageTabs);
    setTestClock(5000);
    clickAt(window, o.x + 150, o.y + 9);
    setTestClock(5100);
    sendMouse(window, WM_LBUTTONDOWN, o.x + 150, o.y + 9, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, o.x + 150, o.y + 9, 0);
    EXPECT_EQ(pagesOf(window), "Modular/Tracks/Untitled");
    EXPECT_EQ(window->currentPage, 2);
    project->undo();
    EXPECT_EQ(pagesOf(window), "Modular/Tracks");
    EXPECT_EQ(window->currentPage, 1);
}

TEST_F(Pages, DraggingPageThreeOntoOneRenumbersTheWindows) {
    show();
    window->clearPages();
    for (const char* n : {"Modular", "A", "B", "C", "D"}) window->addPage(CStr(n));
    window->currentPage = 2;
    CWindowedComp* on1 = addComp("one", 1);
    CWindowedComp* on2 = addComp("two", 2);
    CWindowedComp* on3 = addComp("three", 3);
    CWindowedComp* floating = addComp("floating", -1);
    measureTabs();
    const CPoint from = tabAt(3), to = tabAt(1);
    sendMouse(window, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, (from.x + to.x) / 2, from.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, to.x, to.y, 0);
    EXPECT_EQ(pagesOf(window), "Modular/C/A/B/D");
    EXPECT_EQ(on3->editorRect.page, 1);
    EXPECT_EQ(on1->editorRect.page, 2);
    EXPECT_EQ(on2->editorRect.page, 3);
    EXPECT_EQ(floating->editorRect.page, -1);
    EXPECT_EQ(window->currentPage, 1);
    project->undo();
    EXPECT_EQ(pagesOf(window), "Modular/A/B/C/D");
    EXPECT_EQ(on3->editorRect.page, 3);
    EXPECT_EQ(on1->editorRect.page, 1);
}

TEST_F(Pages, OneResizableWindowOnANewPageIsMaximisedAndThreeCascade) {
    show();
    CWindowedComp* a = addComp("Alpha", -1);
    a->flags |= compSelected;
    CMenuItem item(window);
    item.tag = dockNewPage;
    window->dockSelected(&item);
    EXPECT_EQ(pagesOf(window).substr(pagesOf(window).rfind('/') + 1), "Alpha");
    EXPECT_EQ(window->currentPage, window->pageCount() - 1);
    EXPECT_EQ(a->editorRect.page, window->currentPage);
    EXPECT_EQ(a->editorRect.maximised, 1);
    window->idle();  // the page bit re-places the windows
    ASSERT_NE(a->editor, nullptr);
    EXPECT_EQ(a->editor->window, window->docker);
    EXPECT_TRUE(a->editor->flags & windowMaximized);
    a->flags &= ~compSelected;

    const int pagesBefore = window->pageCount();
    std::vector<CWindowedComp*> three;
    for (const char* n : {"One", "Two", "Three"}) {
        three.push_back(addComp(n, -1));
        three.back()->flags |= compSelected;
    }
    window->dockSelected(&item);
    EXPECT_EQ(window->pageCount(), pagesBefore + 1);  // one page for the three
    window->idle();
    std::vector<int> xs;
    for (CWindowedComp* c : three) {
        ASSERT_NE(c->editor, nullptr);
        EXPECT_EQ(c->editorRect.maximised, 0);
        EXPECT_EQ(c->editor->window, window->docker);
        const CPoint p = c->editor->getPosition(true);
        EXPECT_EQ(p.x, p.y);
        xs.push_back(p.x);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_EQ(xs, (std::vector<int>{32, 64, 96}));
    // Switching to page 0 closes them and shows the Modular area.
    window->switchPage(0);
    for (CWindowedComp* c : three) EXPECT_FALSE(c->editor->visible);
    EXPECT_TRUE(window->content->visible);
}

// On a page of docked windows the main scroll bars move the windows: a
// press on the bar's track beyond the thumb moves every window left (or
// up) by the bar's step, and the docker keeps the new position.
TEST_F(Pages, TheScrollBarsMoveTheWindowsOfADockerPage) {
    show();
    window->clearPages();
    for (const char* n : {"Modular", "Windows"}) window->addPage(CStr(n));
    CWindowedComp* closeBy = addComp("closeBy", 1, false);
    CWindowedComp* farOff = addComp("farOff", 1, false);
    farOff->editorRect.x = 1400;
    farOff->editorRect.y = 900;
    window->currentPage = 1;
    window->placeAllEditors();
    pumpPending();
    ASSERT_NE(closeBy->editor, nullptr);
    ASSERT_NE(farOff->editor, nullptr);
    ASSERT_EQ(closeBy->editor->window, window->docker);
    window->updateScrollRanges();
    const CPoint closeByAt = closeBy->editor->getPosition(true), farOffAt = farOff->editor->getPosition(true);
    CScrollBar* h = window->hScroll;
    CScrollBar* v = window->vScroll;
    ASSERT_EQ(h->position, 0);
    ASSERT_EQ(v->position, 0);

    const CPoint ho = window->controlOrigin(h);
    sendMouse(window, WM_LBUTTONDOWN, ho.x + h->width - 20, ho.y + 8, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, ho.x + h->width - 20, ho.y + 8, 0);
    const int32_t dx = h->position;
    ASSERT_GT(dx, 0);
    EXPECT_EQ(window->docker->scrollX, dx);
    EXPECT_EQ(closeBy->editor->getPosition(true).x, closeByAt.x - dx);
    EXPECT_EQ(farOff->editor->getPosition(true).x, farOffAt.x - dx);
    EXPECT_EQ(farOff->editor->getPosition(true).y, farOffAt.y);

    const CPoint vo = window->controlOrigin(v);
    sendMouse(window, WM_LBUTTONDOWN, vo.x + 8, vo.y + v->height - 20, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, vo.x + 8, vo.y + v->height - 20, 0);
    const int32_t dy = v->position;
    ASSERT_GT(dy, 0);
    EXPECT_EQ(window->docker->scrollY, dy);
    EXPECT_EQ(closeBy->editor->getPosition(true).y, closeByAt.y - dy);
    EXPECT_EQ(farOff->editor->getPosition(true).x, farOffAt.x - dx);
    EXPECT_EQ(farOff->editor->getPosition(true).y, farOffAt.y - dy);
}

// Docked windows brought up by clicks keep their stacking: the page shown
// again has the one clicked last on top, whichever was clicked before.
TEST_F(Pages, TheWindowClickedLastIsOnTopWhenItsPageIsShownAgain) {
    show();
    window->clearPages();
    for (const char* n : {"Modular", "Windows", "Other"}) window->addPage(CStr(n));
    CWindowedComp* left = addComp("left", 1, false);
    CWindowedComp* right = addComp("right", 1, false);
    right->editorRect.x = 300;
    window->switchPage(1);
    window->idle();
    pumpPending();
    ASSERT_TRUE(left->editor && right->editor);
    CWindow* front = window->docker->dockedWindows->getAt(0) == left->editor ? left->editor : right->editor;
    CWindow* back = front == left->editor ? right->editor : left->editor;
    for (CWindow* w : {back, front, back}) {
        // The system asks a child window clicked on whether it activates.
        SendMessageA(w->hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window->hwnd),
                     MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        clickAt(w, 60, 10);
        ASSERT_EQ(window->docker->dockedWindows->getAt(0), w);
    }
    window->switchPage(2);
    window->idle();
    window->switchPage(1);
    window->idle();
    pumpPending();
    EXPECT_EQ(window->docker->dockedWindows->getAt(0), back);
}

// The caption of the docked window clicked last shows the active fill; the
// one clicked before loses it at once, without waiting for a repaint.
TEST_F(Pages, OnlyTheDockedWindowClickedLastShowsAnActiveCaption) {
    const CLookSettings caption = lookCaption;
    const Color active = rgbColor(200, 20, 20);
    lookCaption.setFillColor(active);
    show();
    window->focus(true);
    window->clearPages();
    for (const char* n : {"Modular", "Windows"}) window->addPage(CStr(n));
    CWindowedComp* left = addComp("left", 1, false);
    CWindowedComp* right = addComp("right", 1, false);
    left->editorRect.x = 20;
    right->editorRect.x = 300;
    window->switchPage(1);
    window->idle();
    pumpPending();
    ASSERT_TRUE(left->editor && right->editor);
    ASSERT_TRUE(window->hasFocus());
    // A point of the caption right of its text, left of its buttons.
    auto captionPixel = [](CWindow* w) {
        CBitmap* shot = captureWindow(w);
        const Color c = pixelAt(*shot, 100, 10);
        delete shot;
        return c;
    };
    CWindow* leftWindow = left->editor;
    CWindow* rightWindow = right->editor;
    for (CWindow* w : {leftWindow, rightWindow, leftWindow}) {
        CWindow* other = w == leftWindow ? rightWindow : leftWindow;
        SendMessageA(w->hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(window->hwnd),
                     MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
        clickAt(w, 80, 60);
        EXPECT_EQ(captionPixel(w), active) << w->getName().text();
        EXPECT_NE(captionPixel(other), active) << other->getName().text();
    }
    static_cast<CLookSettings&>(lookCaption) = caption;
}

// Windows opened on a page cascade by their place in the opening order; a
// component that makes no window keeps its place empty.
TEST_F(Pages, ACascadedWindowKeepsItsPlaceWhenOneBeforeItMakesNone) {
    show();
    struct CNoWindowComp : CWindowedComp {
        CNoWindowComp(CProject* p) : CWindowedComp(p, "none", false) {}
        void openEditor(int) override {}
    };
    std::vector<CWindowedComp*> three;
    three.push_back(addComp("One", -1, false));
    CWindowedComp* none = new CNoWindowComp(project);
    project->children.add(none);
    three.push_back(none);
    three.push_back(addComp("Three", -1, false));
    CMenuItem item(window);
    item.tag = dockNewPage;
    for (CWindowedComp* c : three) {
        c->flags |= compSelected;
        if (c != none) c->openEditor(0);
    }
    // The window-less one joins the page by its record.
    window->dockSelected(&item);
    none->editorRect.page = three[0]->editorRect.page;
    none->editorRect.spare[kRecordFlags] |= recordCascade;
    window->idle();
    ASSERT_NE(three[0]->editor, nullptr);
    ASSERT_NE(three[2]->editor, nullptr);
    // Opened in the reverse of their collection: Three first, One third.
    EXPECT_EQ(three[2]->editor->getPosition(true).x, 32);
    EXPECT_EQ(three[0]->editor->getPosition(true).x, 96);
}

TEST_F(Pages, TheWheelMovesOnePageAndStopsAtTheEnds) {
    window->clearPages();
    for (const char* n : {"Modular", "A", "B", "C"}) window->addPage(CStr(n));
    window->currentPage = 2;
    window->onTabWheel(3);
    EXPECT_EQ(window->currentPage, 1);
    window->onTabWheel(-96);
    EXPECT_EQ(window->currentPage, 2);
    window->currentPage = 0;
    window->onTabWheel(1);
    EXPECT_EQ(window->currentPage, 0);
    window->currentPage = 3;
    window->onTabWheel(-1);
    EXPECT_EQ(window->currentPage, 3);
    window->currentPage = 1;
    window->priorPageCommand();  // Modular tab hidden: stays
    EXPECT_EQ(window->currentPage, 1);
}

TEST_F(Pages, PageBlocksAreWrittenByteForByte) {
    window->clearPages();
    for (const char* n : {"Modular", "Mix"}) window->addPage(CStr(n));
    window->currentPage = 1;
    CMemStream s;
    ASSERT_TRUE(window->writeProject(&s));
    const std::vector<uint8_t> all(s.buffer, s.buffer + s.size);
    auto block = [](const char* name, const char* page) {
        std::vector<uint8_t> b;
        auto put32 = [&b](int32_t v) {
            for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        };
        const std::string n(name), p(page);
        put32(static_cast<int32_t>(n.size()));
        b.insert(b.end(), n.begin(), n.end());
        put32(static_cast<int32_t>(4 + p.size() + 16));
        put32(static_cast<int32_t>(p.size()));
        b.insert(b.end(), p.begin(), p.end());
        for (int i = 0; i < 4; ++i) put32(0);
        return b;
    };
    std::vector<uint8_t> want = block("page", "Modular");
    const std::vector<uint8_t> mix = block("page", "Mix");
    want.insert(want.end(), mix.begin(), mix.end());
    const auto at = std::search(all.begin(), all.end(), want.begin(), want.end());
    EXPECT_NE(at, all.end());
}

}  // namespace

TEST_F(Pages, TheMixerPageIsMadeOnceAndShowsItsWindowOnItsPage) {
    show();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->programs.count, 1);
    EXPECT_EQ(window->fileHost->mixerPage, page);
    const int32_t tab = window->addPage(CStr("Mixer"));
    page->editorRect.page = tab;
    window->showPage(window->docker->page(tab));
    pumpPending();
    ASSERT_NE(page->editor, nullptr);
    EXPECT_TRUE(page->editor->visible);
    EXPECT_GE(window->docker->dockedWindows->indexOf(page->editor), 0);
    window->idle();
    pumpPending();
    savePaintedWindow(page->editor, "main_window_mixer_page");
    // It opens at its record's size, not maximised, and its value boxes are
    // readable without a look file (the mixer's elements have defaults of
    // their own).
    EXPECT_FALSE(page->editor->isFlagSet(windowMaximized));
    EXPECT_EQ(page->editor->getSize().x, 256);
    EXPECT_EQ(page->editor->getSize().y, 480);
    EXPECT_NE(lookFX.textColor, lookFX.fillColor);
    EXPECT_NE(lookFXs.textColor, lookFXs.fillColor);
    // Its programs travel in the project file's "mixer" block.
    page->programAt(0)->setName("Drums");
    page->addProgram()->viewBits = 3;
    page->currentProgramIndex = 1;
    CMemStream s;
    ASSERT_TRUE(::writeProject(project, window->fileHost, &s));
    page->clear();
    s.seek(0, 0);
    ASSERT_TRUE(::readProject(project, window->fileHost, &s));
    ASSERT_EQ(page->programs.count, 2);
    EXPECT_STREQ(page->programAt(0)->getName().text(), "Drums");
    EXPECT_EQ(page->programAt(1)->viewBits, 3);
    EXPECT_EQ(page->currentProgramIndex, 1);
}

TEST_F(Pages, TheShownPagesWindowAddsItsMenusToTheBar) {
    show();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page, nullptr);
    const int32_t tab = window->addPage(CStr("Mixer"));
    page->editorRect.page = tab;
    page->editorRect.maximised = 1;  // maximised on its page
    window->showPage(window->docker->page(tab));
    pumpPending();
    window->buildMenuBar();
    // The maximised mixer window's "Channel" between the bar's own titles.
    std::string titles;
    CMenuBarItem* channel = nullptr;
    for (int i = 0; window->mainMenuBar->itemAt(i); ++i) {
        CMenuBarItem* item = window->mainMenuBar->itemAt(i);
        if (item->isTab) continue;
        titles += std::string(item->caption.text()) + " ";
        if (item->caption == CStr("Channel")) channel = item;
    }
    EXPECT_EQ(titles, "File Channel Window Help ");
    ASSERT_NE(channel, nullptr);
    // Opening it fills the menu from the mixer window, by its own tag.
    CMenu menu(app, window);
    menu.tag = channel->tag;
    channel->onChange->fire(&menu);
    ASSERT_NE(menu.itemAt(0), nullptr);
    EXPECT_STREQ(menu.itemAt(0)->text.text(), "Add Group");

    // Restored inside the page, the window keeps its menus to itself.
    page->editor->restore();
    pumpPending();
    window->buildMenuBar();
    titles.clear();
    for (int i = 0; window->mainMenuBar->itemAt(i); ++i)
        if (!window->mainMenuBar->itemAt(i)->isTab) titles += std::string(window->mainMenuBar->itemAt(i)->caption.text()) + " ";
    EXPECT_EQ(titles, "File Window Help ");
}

// A page tab's click rebuilds the bar that holds the tab: the switch waits
// for the timer, so the tab's own handler never runs on a deleted tab.
TEST_F(Pages, ClickingPageTabsSwitchesPagesAtTheNextTick) {
    show();
    CMixerPage* page = window->mixerPage;
    ASSERT_NE(page, nullptr);
    const int32_t tracks = window->addPage(CStr("Tracks"));
    const int32_t mixer = window->addPage(CStr("Mixer"));
    page->editorRect.page = mixer;
    window->editorTabsMenu = 1;
    window->showPage(window->docker->page(tracks));
    window->buildMenuBar();
    pumpPending();
    auto clickTab = [&](const char* name) {
        CMenuBarItem* tab = nullptr;
        for (int i = 0; window->mainMenuBar->itemAt(i); ++i)
            if (window->mainMenuBar->itemAt(i)->isTab && window->mainMenuBar->itemAt(i)->caption == CStr(name))
                tab = window->mainMenuBar->itemAt(i);
        ASSERT_NE(tab, nullptr) << name;
        const CRect r = tab->getRectInWindow();
        const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
        sendMouse(window, WM_LBUTTONDOWN, x, y, MK_LBUTTON);
        sendMouse(window, WM_LBUTTONUP, x, y, 0);
        pumpPending();
    };
    for (int round = 0; round < 3; ++round) {
        clickTab("Mixer");
        window->timer();
        pumpPending();
        EXPECT_EQ(window->shownPage(), mixer);
        clickTab("Tracks");
        EXPECT_EQ(window->shownPage(), mixer);  // not before the tick
        window->timer();
        pumpPending();
        EXPECT_EQ(window->shownPage(), tracks);
    }
}

TEST_F(Pages, ADraggedTabMarksItsTargetInRedOnTheSideItWouldGo) {
    show();
    window->clearPages();
    for (const char* n : {"Modular", "A", "B", "C"}) window->addPage(CStr(n));
    window->currentPage = 2;
    measureTabs(60);
    CPageTabs* tabs = window->pageTabs;
    const CPoint o = window->controlOrigin(tabs);
    const auto markerAt = [&](int32_t source, int32_t target) {
        tabs->dragSource = source;
        tabs->dragTarget = target;
        CBitmap* bmp = new CBitmap(window->width, window->height, 32);
        CBitmap* saved = app->offscreen;
        app->offscreen = bmp;
        window->paintWindow(nullptr, makeRect(0, 0, window->width, window->height));
        app->offscreen = saved;
        int32_t at = -1;
        for (int32_t x = o.x; x < o.x + 240 && at < 0; ++x)
            if (pixelAt(*bmp, x, o.y + 9) == colorRed) at = x - o.x;
        delete bmp;
        return at;
    };
    // Page 0 is hidden: tab k (from 1) spans 60 (k - 1) .. 60 k.
    EXPECT_EQ(markerAt(1, 3), 3 * 60 - 1);
    EXPECT_EQ(markerAt(1, 2), 2 * 60 - 1);
    EXPECT_EQ(markerAt(3, 2), 60 - 1);
    EXPECT_EQ(markerAt(-1, -1), -1);
    tabs->dragSource = tabs->dragTarget = -1;
}

// The hint sits in a box at the right end of the strip, 4 pixels in, with
// its corners cut, only while hints are on and there is a hint.
TEST_F(Pages, TheTabsHintBoxShowsOnlyWithHintsOnAndAHint) {
    show();
    CPageTabs* tabs = window->pageTabs;
    ASSERT_NE(tabs, nullptr);
    ASSERT_GT(tabs->height, 4);
    const CPoint o = window->controlOrigin(tabs);
    const Color fill = brightenColor(lookWinBkgnd.fillColor, -16);
    ASSERT_NE(fill, lookWinBkgnd.fillColor);
    struct Run {
        int32_t left, right;  // [left, right) of the box fill in a row, -1 none
    };
    struct Case {
        bool hints;
        const char* hint;
        bool shown;
    };
    const Case cases[] = {{true, "Move", true}, {false, "Move", false}, {true, "", false}};
    for (const Case& c : cases) {
        app->showHints = c.hints;
        tabs->hint = CStr(c.hint);
        CBitmap* bmp = new CBitmap(window->width, window->height, 32);
        CBitmap* saved = app->offscreen;
        app->offscreen = bmp;
        window->paintWindow(nullptr, makeRect(0, 0, window->width, window->height));
        app->offscreen = saved;
        // The fill's run that ends nearest the strip's right end, scanned
        // from the right.
        const auto runIn = [&](int32_t row) {
            Run r{-1, -1};
            for (int32_t x = tabs->width - 1; x >= 0; --x) {
                const bool f = pixelAt(*bmp, o.x + x, o.y + row) == fill;
                if (f && r.right < 0) r.right = x + 1;
                if (!f && r.right >= 0) {
                    r.left = x + 1;
                    break;
                }
            }
            return r;
        };
        const Run top = runIn(0), inner = runIn(1), low = runIn(tabs->height - 2), bottom = runIn(tabs->height - 1);
        delete bmp;
        if (!c.shown) {
            EXPECT_EQ(inner.right, -1) << c.hints << " '" << c.hint << "'";
            continue;
        }
        EXPECT_EQ(inner.right, tabs->width - 4);
        EXPECT_GT(inner.right - inner.left, 16);
        EXPECT_EQ(low.left, inner.left);
        EXPECT_EQ(low.right, inner.right);
        // The top and bottom rows lose a pixel at each end.
        EXPECT_EQ(top.left, inner.left + 1);
        EXPECT_EQ(top.right, inner.right - 1);
        EXPECT_EQ(bottom.left, inner.left + 1);
        EXPECT_EQ(bottom.right, inner.right - 1);
    }
    app->showHints = false;
    tabs->hint = CStr();
}

// "Rename..." holds its page across the dialog, whose loop runs the idles:
// a project request carried out there deletes every page, and the typed
// name then goes nowhere (the freed page is poisoned: a write to it
// faults). With nothing happening meanwhile the page takes the name.
TEST_F(Pages, APageThatWentWhileItsRenameDialogWasOpenIsLeftAlone) {
    show();
    window->clearPages();
    for (const char* n : {"Modular", "Tracks"}) window->addPage(CStr(n));
    struct Case {
        const char* what;
        bool request;
        const char* pages;
    };
    const Case cases[] = {{"nothing meanwhile", false, "Modular/Drums"}, {"a project request", true, "Modular"}};
    for (const Case& c : cases) {
        PoisonedFrees poisoned;
        CWhenReady type(
            app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(app)) && isShown(lastShownWindow(app)); },
            [&] {
                if (c.request) {
                    project->modified = false;  // no question first
                    window->requestProjectChange(requestModular, CStr());
                    window->idle();  // as the loop's timer runs it
                    EXPECT_FALSE(project->requestPending.load()) << c.what;
                }
                CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(app));
                d->edit->text = "Drums";
                d->closeWithResult(1);
            });
        CLoopWatchdog watchdog(app, 8000);
        window->renamePage(window->docker->page(1));
        EXPECT_TRUE(type.done) << c.what;
        EXPECT_FALSE(watchdog.fired) << c.what;
        EXPECT_EQ(pagesOf(window), c.pages) << c.what;
    }
}
