#pragma once
// A main window on a project root without an audio device, with its own
// settings file, and the shell's message boxes answered by the test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/project_file_link.h"
#include "engine/project.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/str_list.h"
#include "framework/gui/app.h"
#include "test_support.h"

struct ShownMessage {
    std::string title, text;
    int buttons;
};

extern std::vector<ShownMessage> shownMessages;
extern int nextAnswer;
extern std::string nextSavePath;

class ShellFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Settings lines written before the window is made.
    virtual void writeSettings(CIniFile& ini) {}
    CMainWindow* makeWindow();
    void runIdle() { window->idle(); }

    std::string dir;
    CApp* app = nullptr;
    CProject* project = nullptr;
    CMainWindow* window = nullptr;
    CIniFile* ini = nullptr;
};
