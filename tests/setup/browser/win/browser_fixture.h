#pragma once
// The browser panel in a frameless window of its own under Xvfb, over a
// test folder tree and the test's settings file, with its tree rows found
// by text and pressed or right-clicked by real messages.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "../../../framework/gui/win/gui_test_support.h"
#include "../browser_folder_tree.h"
#include "../../setup_settings.h"
#include "framework/gui/app.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/tree_view.h"
#include "framework/gui/window.h"
#include "setup/browser/browser_node.h"
#include "setup/browser/win/browser.h"

class BrowserTest : public GuiTest {
protected:
    // The browser, width pixels wide and as tall as its window, not shown yet.
    void makeBrowser(CProject* project, CBrowserHost* host, int width) {
        window = keep(new CWindow(&app, nullptr, windowNoFrame, "Browser", 0, 0, 400, 600));
        browser = new CBrowser(window, project, host);
        browser->setBounds(0, 0, width, 600);
        browser->setAnchors(anchorStretchY, 0, 0);
    }
    void showBrowser() {
        window->addChild(browser);
        window->show(true);
        window->resize();
        pumpPending();
    }
    CPoint rowPoint(CTreeView* tree, int row, int x = 40) {
        const CPoint o = window->controlOrigin(tree->rowPanel);
        return makePoint(o.x + x, o.y + row * 16 + 8 - tree->vbar->position);
    }
    // The visible row of that text, or -1.
    int rowOf(CTreeView* tree, const char* text) {
        for (int i = 0; CTreeNode* n = tree->nodeAt(i * 16); ++i)
            if (n->text == text) return i;
        return -1;
    }
    // A press on the row (and its release), a second after the last one so
    // that it never counts as a double click.
    void pressRow(CTreeView* tree, const char* text, bool release = true, WPARAM keys = 0) {
        const int row = rowOf(tree, text);
        ASSERT_GE(row, 0) << text;
        const CPoint p = rowPoint(tree, row);
        setTestClock(clock += 1000);
        sendMouse(window, WM_LBUTTONDOWN, p.x, p.y, MK_LBUTTON | keys);
        if (release) sendMouse(window, WM_LBUTTONUP, p.x, p.y, keys);
        pumpPending();
    }
    // Right-clicks the row and runs the action on the menu it opens.
    bool withMenu(const char* text, std::function<void(CMenu*)> action) {
        const int row = rowOf(browser->tabsTree, text);
        EXPECT_GE(row, 0) << text;
        const CPoint p = rowPoint(browser->tabsTree, row);
        CWhenReady ready(&app, [this] { return shownPopup(&app) != nullptr; },
                         [&] { action(static_cast<CMenu*>(shownPopup(&app))); });
        CLoopWatchdog guard(&app, 8000);
        sendMouse(window, WM_RBUTTONDOWN, p.x, p.y, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, p.x, p.y);
        pumpPending();
        return ready.done && !guard.fired;
    }

    std::unique_ptr<CSetupSettings> settings;
    CBrowserTestTree disk;
    CWindow* window = nullptr;
    CBrowser* browser = nullptr;
    uint32_t clock = 100000;
};
