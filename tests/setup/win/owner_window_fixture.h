#pragma once
// A stand-in main window over a project root of its own with the test's
// settings file: what the setup library's dialogs and windows open over.

#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "../../framework/gui/win/gui_test_support.h"
#include "../setup_settings.h"
#include "engine/project.h"
#include "framework/gui/window.h"

class OwnerWindowTest : public GuiTest {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        project = new CProject(nullptr, true);
        owner = keep(new CWindow(&app, nullptr, windowNoFrame, "Owner", 0, 0, 1024, 768));
        owner->show(true);
    }
    void TearDown() override {
        GuiTest::TearDown();
        delete project;
        settings.reset();
    }
    // A left click in the middle of the control (or at x, y inside it), a
    // second after the last one so that it never counts as a double click.
    void click(CControl* c, int x = -1, int y = -1) {
        ASSERT_NE(c, nullptr);
        const CPoint o = c->window->controlOrigin(c);
        setTestClock(clock += 1000);
        const int px = o.x + (x < 0 ? c->width / 2 : x), py = o.y + (y < 0 ? c->height / 2 : y);
        sendMouse(c->window, WM_LBUTTONDOWN, px, py, MK_LBUTTON);
        sendMouse(c->window, WM_LBUTTONUP, px, py);
    }

    std::unique_ptr<CSetupSettings> settings;
    CProject* project = nullptr;
    CWindow* owner = nullptr;
    uint32_t clock = 100000;
};
