#pragma once
// The setup dialog over a stand-in main window, on a project root of its
// own with the test's settings file; the host gives the dialog that window
// and the device a test sets.

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio_device.h"
#include "framework/gui/button.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/edit.h"
#include "framework/gui/list_box.h"
#include "framework/gui/scroll_bar.h"
#include "framework/gui/tree_view.h"
#include "framework/gui/value_box.h"
#include "setup/dialog/setup_host.h"
#include "setup/dialog/win/setup_dialog.h"
#include "owner_window_fixture.h"

class CTestSetupHost : public CSetupHost {
public:
    CWindow* ownerWindow(CProject*) override { return owner; }
    CAudioDevice* audioDevice(CProject*) override { return device; }
    CWindow* owner = nullptr;
    CAudioDevice* device = nullptr;
};

// The control of that name on the dialog's page, or null.
template <typename T = CControl>
T* pageControl(CSetupDialog* d, const char* name) {
    std::vector<CControl*> all;
    collect(d->content, all);
    for (CControl* c : all)
        if (c->name == name) return dynamic_cast<T*>(c);
    return nullptr;
}

// The page's labels and button captions, in painting order.
inline std::vector<std::string> pageTexts(CSetupDialog* d) {
    std::vector<CButton*> buttons;
    collect(d->content, buttons);
    std::vector<std::string> out;
    for (CButton* b : buttons)
        if (b->visible) out.push_back(b->caption.text());
    return out;
}

inline bool hasText(CSetupDialog* d, const std::string& text) {
    for (const std::string& t : pageTexts(d))
        if (t == text) return true;
    return false;
}

inline std::vector<std::string> listRows(CListBox* list) {
    std::vector<std::string> v;
    for (int i = 0; i < list->rowCount(); ++i)
        v.push_back(std::string(list->getItem(i)->ticked ? "[x] " : "[ ] ") + list->getItem(i)->text.text());
    return v;
}

class SetupDialogTest : public OwnerWindowTest {
protected:
    void SetUp() override {
        OwnerWindowTest::SetUp();
        host.owner = owner;
        setSetupHost(&host);
    }
    void TearDown() override {
        delete dialog;
        dialog = nullptr;
        setSetupHost(nullptr);
        OwnerWindowTest::TearDown();
    }
    // The dialog shown (not modal) on the page given, or on [options] page.
    CSetupDialog* open(int page = -1) {
        delete dialog;
        dialog = new CSetupDialog(owner, project);
        if (page != -1) dialog->setPage(page);
        dialog->show(true);
        pumpPending();
        return dialog;
    }
    // One timer step of the application: a deferred rebuild comes here.
    void tick() {
        app.tickTimers();
        pumpPending();
    }
    // Ticks the check box of a list's row.
    void tickRow(CListBox* list, int row) { click(list, 6, 1 + row * listRowHeight + 8); }
    // Opens the drop-down and chooses its entry at position by keys.
    void choose(CComboBox* list, int position) {
        ASSERT_NE(list, nullptr);
        postKey(list->window, VK_HOME);
        for (int i = 0; i < position; ++i) postKey(list->window, VK_DOWN);
        postKey(list->window, VK_RETURN);
        CLoopWatchdog guard(&app, 5000);
        click(list, 8);
    }
    // Clicks the tab of a page on the tab row.
    void clickTab(int page) { click(dialog->pageBar, page * 48 + 24, 9); }

    CTestSetupHost host;
    CSetupDialog* dialog = nullptr;
};
