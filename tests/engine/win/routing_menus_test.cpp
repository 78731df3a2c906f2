/*
 * Drives the output selector's menu and the rename dialog through window messages, then checks
 * what they leave in the project, its undo name and its cables. Both calls return only once their
 * window is gone, so each test first arms a timed action that finds the last shown window and
 * reads, clicks or types in it. The fixture's runMenu does this for menus and leaves what it saw
 * in the fixture's members, which the tests compare after the call. Those members show the menu as
 * it was before the click, while the project shows the state after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../framework/gui/win/gui_test_support.h"
#include "../graph_fixture.h"
#include "engine/comp_panel.h"
#include "engine/connect_menu.h"
#include "engine/engine_links.h"
#include "engine/routing.h"
#include "framework/gui/menu.h"

using namespace enginetest;

namespace {

// A device with four named outputs of which the first two are on. The answers are fixed, so a
// click in the menu never changes what isOutputEnabled reports.
class CFourOutputs : public CAudioDeviceLink {
public:
    int blockSize() override { return 64; }
    float sampleRate() override { return 44100; }
    bool isInputEnabled(int) override { return false; }
    bool isOutputEnabled(int c) override { return c < 2; }
    bool isRunning() override { return false; }
    void poll() override {}
    int deviceOutputCount() override { return 4; }
    CStr deviceOutputName(int c) override { return CStr("Speaker ") + intToStr(c + 1); }
};

class RoutingMenuTest : public GuiTest {
protected:
    void SetUp() override {
        p = newProject(true, 64);
        // The project gets the address of a fixture member. That member outlives it, as TearDown
        // deletes the project before the fixture's own members go.
        p->audioDevice = &device;
        w = keep(new CWindow(&app, nullptr, windowNoFrame, "Strip", 100, 100, 200, 100));
        // The position 10, 10 and the height 18 come back in the menu position that the first test
        // expects.
        selector = addControl(w, "selector", 10, 10, 120, 18);
        w->show(true);
    }
    void TearDown() override {
        GuiTest::TearDown();  // windows first: a component window stores into its component
        delete p;
    }
    // Opens the selector's menu; inside it records the entries, then clicks
    // entry `pick` (or presses Escape for -1).
    void runMenu(CBase* output, int pick) {
        // Armed before the menu opens, because outputSelectorMenu does not return while the menu
        // is up; the lambda runs from inside that call.
        CTimedAction act(&app, 30, [&] {
            CMenu* m = static_cast<CMenu*>(lastShownWindow(&app));
            // A test may run several menus, so the lists of the previous one are dropped first.
            entries.clear();
            checks.clear();
            // itemAt gives null past the last entry, which ends the loop.
            for (int i = 0; CMenuItem* item = m->itemAt(i); ++i) {
                entries.push_back(item->text.text());
                checks.push_back(item->checkMark);
            }
            shot = saveScreenshot(m, "output_selector_menu");
            menuAt = m->getPosition(false);
            // Looked up only after the entries are recorded, so they are filled for a pick of -1
            // too. That pick finds no entry, and the menu is closed directly, without a key
            // message.
            CMenuItem* item = m->itemAt(pick);
            if (!item) {
                m->close();
                return;
            }
            // The entry's place is relative to the client area, so both offsets are added; 8
            // pixels further in lands inside the entry rather than on its edge.
            LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
            // Posted, not sent: the messages wait in the queue until this lambda has returned and
            // the menu's own loop takes them.
            PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
            PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
            PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
        });
        // A click that misses its entry leaves the menu open: close it
        // later rather than wait forever.
        CTimedAction guard(&app, 3000, [&] { app.closePopups(nullptr); });
        outputSelectorMenu(selector, output, 1);
        EXPECT_TRUE(act.fired);
        EXPECT_FALSE(guard.fired);
    }

    CFourOutputs device;
    CProject* p = nullptr;
    CWindow* w = nullptr;
    CControl* selector = nullptr;
    std::vector<std::string> entries;
    std::vector<bool> checks;
    std::string shot;
    CPoint menuAt = {0, 0};
};

}  // namespace

TEST_F(RoutingMenuTest, AnAudioOutsMenuListsTheDeviceChannels) {
    CAudioOut* out = audioOut(p);
    out->name = "Main";
    // Entry 2 is "Speaker 3", which is off, so the click turns it on: channelEnabled[2] becomes 1.
    runMenu(out->firstOutputChannel(), 2);
    EXPECT_EQ(entries, (std::vector<std::string>{"Speaker 1", "Speaker 2", "Speaker 3", "Speaker 4"}));
    EXPECT_EQ(checks, (std::vector<bool>{true, true, false, false}));
    // Below the selector's lower left corner.
    CPoint wp = w->getPosition(false);
    EXPECT_EQ(menuAt.x, wp.x + 10);
    EXPECT_EQ(menuAt.y, wp.y + 10 + 18);
    EXPECT_EQ(out->channelEnabled[2], 1);
    EXPECT_EQ(p->undoName(), "Main device");
    // Still the first two, though channel 2 was just enabled: the test device reports outputs 0
    // and 1 as on whatever the project holds.
    EXPECT_EQ(outputSelectorText(out->firstOutputChannel()), "Speaker 1 + Speaker 2");
}

TEST_F(RoutingMenuTest, AChannelsMenuConnectsAndDisconnects) {
    CTestSource* a = addChild(p, new CTestSource(p, 100));
    a->name = "Lead";
    CGroup* g = addChild(p, new CGroup(p));
    g->name = "Keys";
    g->createPorts();
    g->allocPinBuffers(64);
    runMenu(a->firstOutputChannel(), 1);  // Audio Out, then Keys
    EXPECT_EQ(entries.size(), 2u);
    // The cable is kept by the component it leads into, so the group's list is the one to count.
    EXPECT_EQ(g->audioCables.count, 1);
    EXPECT_EQ(p->undoName(), "Audio Cable");
    EXPECT_EQ(outputSelectorText(a->firstOutputChannel()), "Keys");
    runMenu(a->firstOutputChannel(), 1);
    // The check was recorded before the click, when the cable still existed; the same click then
    // removed it, so the count below is 0.
    EXPECT_EQ(checks[1], true);
    EXPECT_EQ(g->audioCables.count, 0);
    runMenu(a->firstOutputChannel(), -1);  // Escape: nothing
    EXPECT_EQ(g->audioCables.count, 0);
}

TEST_F(RoutingMenuTest, RenameAsksForTheNameAndRenamesTheComponentAndItsEditor) {
    CCompPanel* main = keep(new CCompPanel(p, &app, nullptr, windowCaption, "Main", 50, 50, 300, 200));
    p->mainWindow = main;
    main->show(true);
    CGroup* g = addChild(p, new CGroup(p));
    g->name = "Old";
    g->editor = new CCompPanel(g, &app, nullptr, windowCaption, "Old", 60, 60, 200, 100);
    CConnectItem e;
    // The item's target says which component to rename; with a null item the selected ones are
    // taken, as the next test does.
    e.target = g;
    std::string shown;
    CTimedAction act(&app, 30, [&] {
        CWindow* d = lastShownWindow(&app);
        shown = d->name.text();
        typeText(d, "Bass");
        sendKeyDown(d, VK_RETURN);
    });
    // Cleared so that the bits tested below can only come from the rename.
    p->changeFlags = 0;
    p->renameComp(&e);
    EXPECT_TRUE(act.fired);
    EXPECT_EQ(shown, "Rename");
    EXPECT_EQ(g->name, "Bass");
    EXPECT_EQ(g->editor->name, "Bass");
    // Both bits of 0x11 must be set; one alone would fail the comparison.
    EXPECT_EQ(p->changeFlags.load() & 0x11, 0x11);
    // The window is destroyed in TearDown before the project is deleted, so the project must not
    // keep a pointer to it.
    p->mainWindow = nullptr;
}

// The entered text is the name, also emptied or only blanks.
TEST_F(RoutingMenuTest, RenameTakesAnEmptiedOrBlankName) {
    CCompPanel* main = keep(new CCompPanel(p, &app, nullptr, windowCaption, "Main", 50, 50, 300, 200));
    p->mainWindow = main;
    main->show(true);
    CGroup* g = addChild(p, new CGroup(p));
    // renameComp(nullptr) below finds the group by this flag.
    g->flags |= compSelected;
    for (const char* typed : {"", "   "}) {
        g->name = "Keys";
        bool answered = false;
        CTimedAction act(&app, 30, [&] {
            CWindow* d = lastShownWindow(&app);
            sendKeyDown(d, VK_DELETE);  // the whole name is chosen
            if (*typed) typeText(d, typed);
            sendKeyDown(d, VK_RETURN);
            // Set last, so it proves that the dialog came up and that every key was sent, not just
            // that the action began.
            answered = true;
        });
        p->renameComp(nullptr);  // the selected ones, as the key does
        EXPECT_TRUE(answered) << '"' << typed << '"';
        EXPECT_STREQ(g->name.text(), typed);
    }
    p->mainWindow = nullptr;
}
