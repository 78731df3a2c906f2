#pragma once
// Where a component's window is made: inside the main window's page frame
// when its record names a page (1 and up), else on the main window itself,
// whatever parent an earlier placing left behind.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "engine/comp_panel.h"
#include "engine/project.h"
#include "framework/gui/dock_window.h"

// Makes the project a main window with its page frame and calls open(page,
// leftBehind, madeOn) for each case: open makes and opens the window with
// that page and that parent left behind, sets madeOn to the parent the window
// was made on, runs its own checks and frees what it made. The main window
// goes again at the end.
using PageFrameOpen = std::function<void(int32_t page, CWindow* leftBehind, CWindow*& madeOn)>;

inline void expectWindowsMadeByTheirPage(CProject* project, CApp* app, const PageFrameOpen& open) {
    CCompPanel* main = new CCompPanel(project, app, nullptr, windowCaption, CStr("main"), 0, 0, 640, 480);
    CDockWindow* frame = new CDockWindow(main, 0, 0, 640, 480);
    main->dockFrame = frame;
    project->mainWindow = main;
    struct Case {
        int32_t page;
        CWindow* leftBehind;
        CWindow* parent;
    };
    const Case cases[] = {{-1, frame, main}, {0, frame, main}, {2, nullptr, frame}, {1, main, frame}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "page " << c.page);
        CWindow* madeOn = nullptr;
        open(c.page, c.leftBehind, madeOn);
        if (testing::Test::HasFatalFailure()) break;
        auto name = [&](CWindow* w) { return w == main ? "the main window" : w == frame ? "the page frame" : "elsewhere"; };
        EXPECT_EQ(madeOn, c.parent) << "made on " << name(madeOn) << ", not on " << name(c.parent);
    }
    project->mainWindow = nullptr;
    delete frame;
    delete main;
}
