// The Modular page's control under Xvfb, driven by real messages: a cable
// dragged from pin to pin, the add menu with the plug-in folders and the
// recent plug-ins, a device added from it, the component menus, and
// plug-in libraries dropped from the shell.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../../../framework/gui/win/gui_test_support.h"
#include "../../setup_settings.h"
#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "engine/list_items.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/str_list.h"
#include "framework/gui/menu.h"
#include "framework/gui/view_look_elements.h"
#include "processors/vst/vst_host_ui.h"
#include "processors/vst/vst_plugin.h"
#include "setup/modular/win/modular_view.h"

namespace {

// Stands in for the surroundings the control reports to. The page counts as shown, and what the
// control asks for is kept in lists and a counter, not acted upon.
class CTestModularShell : public CModularShell {
public:
    bool pageShown() override { return true; }
    int32_t pageCount() override { return 1; }
    CStr pageName(int32_t) override { return CStr(); }
    void dockSelected(int32_t tag) override { docked.push_back(tag); }
    // Stored as a std::string, a copy of the text, so the record does not depend on how long the
    // caller's path lives.
    void requestProjectChange(int32_t, const CStr& path) override { requests.push_back(path.text()); }
    void otherFilesDropped(CStrList* paths) override { others += paths->count(); }
    std::vector<int32_t> docked;
    std::vector<std::string> requests;
    int others = 0;
};

// Returns the first item whose text matches exactly, dots included ("Rename..."). The loop relies
// on itemAt giving null past the last item. A null menu or an unknown text gives nullptr.
CMenuItem* modViewItem(CMenu* menu, const char* text) {
    for (int i = 0; menu && menu->itemAt(i); ++i)
        if (menu->itemAt(i)->text == text) return menu->itemAt(i);
    return nullptr;
}

// Clicks an item as the mouse would. The item's place is relative to the menu's client, so both
// offsets are added, and 8 more pixels put the point inside the item. The messages are posted, not
// sent: they are handled only after the calling action has returned to the message loop. Menu and
// item must both exist.
void modViewPick(CMenu* m, CMenuItem* item) {
    const LPARAM at = MAKELPARAM(m->client->x + item->x + 8, m->client->y + item->y + 8);
    PostMessageA(m->hwnd, WM_MOUSEMOVE, 0, at);
    PostMessageA(m->hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(m->hwnd, WM_LBUTTONUP, 0, at);
}

// Answers no to every request to load a library from outside the plug-in folders; its signature is
// that of CVstHostUi::askLoadOutside.
bool refuseOutside(CVstPlugin*, const CStr&) { return false; }

// Gives each test a project with a MIDI In and an Audio Out, shown in a real window. Tests call
// paintNow before they ask for pin positions, and withPopup for whatever opens a menu.
class ModularViewTest : public GuiTest {
protected:
    void SetUp() override {
        settings.reset(new CSetupSettings);
        project = new CProject(nullptr, true);
        // Has to come before the first add, which sizes the pin buffers by the project's block
        // size.
        project->setBlockSize(256);
        project->sampleRate = 44100.0f;
        midiIn = add<CMidiIn>(300, 40);
        audioOut = add<CAudioOut>(300, 400);
        window = keep(new CWindow(&app, nullptr, windowNoFrame, "Modular", 0, 0, 800, 600));
        view = new CModularView(window, project, &shell);
        // The view starts at the window's origin, so a point sent to the window is the same point
        // on the page until the page is scrolled.
        view->setBounds(0, 0, 800, 600);
        window->addChild(view);
        window->show(true);
        pumpPending();
    }
    // The base class cleans up first, while the project given to the view still exists. The undo
    // history is then cleared before the project is deleted, and the settings, made first in
    // SetUp, go last.
    void TearDown() override {
        GuiTest::TearDown();
        project->clearUndoHistory();
        delete project;
        settings.reset();
    }
    // Puts a component straight into the project without an undo step, so the undo counts in the
    // tests cover only what the page did. The ports are created before the buffers, which belong
    // to their pins. Components are appended: the MIDI In is child 0, the Audio Out child 1.
    template <typename T>
    T* add(int32_t x, int32_t y) {
        T* c = new T(project);
        c->boxX = x;
        c->boxY = y;
        c->createPorts();
        c->allocPinBuffers(project->blockSize);
        project->children.add(c);
        return c;
    }
    // UpdateWindow has the pending paint handled at once instead of when the queue runs empty.
    // Painting is what records the pin squares, so this must follow every added component or
    // applied step before pinAt is used.
    void paintNow() {
        view->repaint();
        UpdateWindow(static_cast<HWND>(window->hwnd));
        pumpPending();
    }
    // Gives the top left corner of the pin's 8 pixel square from the last paint; the centre is 4
    // further each way. A pin that was not painted fails the test and yields 0, 0.
    CPoint pinAt(CBase* pin) {
        int64_t x = 0, y = 0;
        EXPECT_TRUE(view->page.pins.find(pin, &x, &y));
        return makePoint(static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
    // Runs press and, once a popup is shown, action on it. The waiter and the watchdog are set up
    // before press, since the menu may appear while press is still being handled. Each caller's
    // action ends the menu, by a pick or by closePopups. True means that the action ran and the
    // watchdog did not fire.
    template <typename Press>
    bool withPopup(Press press, std::function<void(CMenu*)> action) {
        CWhenReady ready(
            &app, [this] { return shownPopup(&app) != nullptr; },
            [&] { action(static_cast<CMenu*>(shownPopup(&app))); });
        CLoopWatchdog guard(&app, 8000);
        press();
        pumpPending();
        return ready.done && !guard.fired;
    }

    std::unique_ptr<CSetupSettings> settings;
    CProject* project = nullptr;
    CMidiIn* midiIn = nullptr;
    CAudioOut* audioOut = nullptr;
    CWindow* window = nullptr;
    CModularView* view = nullptr;
    CTestModularShell shell;
};

}  // namespace

TEST_F(ModularViewTest, ACableDraggedWithTheMouseJoinsTwoPinsInOneStep) {
    CGroup* g = add<CGroup>(100, 200);
    paintNow();
    // The group's box is at 100, 200 and its output row lies 32 + 4 below the top, so this is 100,
    // 236.
    const CPoint from = pinAt(g->firstOutputChannel());
    const CPoint to = pinAt(audioOut->firstAudioInput());
    sendMouse(window, WM_LBUTTONDOWN, from.x + 3, from.y + 3, MK_LBUTTON);
    // Ten pixels from the corner is 6 right and 6 below the pin's centre: outside the 8 pixel
    // square, yet near enough for the cable to catch the pin.
    sendMouse(window, WM_MOUSEMOVE, to.x + 10, to.y + 10, MK_LBUTTON);
    EXPECT_EQ(view->page.drag.targetPin, audioOut->firstAudioInput());
    paintNow();
    saveScreenshot(window, "modular_cable_drag");
    sendMouse(window, WM_LBUTTONUP, to.x + 10, to.y + 10);
    ASSERT_EQ(audioOut->audioCables.count, 1);
    EXPECT_STREQ(project->undoName().text(), "Connection");
    // The cable is drawn in the audio colour from centre to centre.
    paintNow();
    CBitmap* shot = captureWindow(window);
    ASSERT_NE(shot, nullptr);
    // The mean of the two corners plus 4 is the middle between the two centres. The search around
    // it allows 2 pixels each way for the rounding of this division and of the drawn line.
    const int mx = (from.x + to.x) / 2 + 4, my = (from.y + to.y) / 2 + 4;
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx) found = pixelAt(*shot, mx + dx, my + dy) == lookCompsAudio.fillColor;
    // The result is already in found, so the bitmap is freed before the check.
    delete shot;
    EXPECT_TRUE(found);
}

TEST_F(ModularViewTest, TheAddMenuListsThePluginFoldersAndAddsADeviceWhereItWasOpened) {
    paintNow();
    auto rightClick = [&] {
        sendMouse(window, WM_RBUTTONDOWN, 600, 300, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, 600, 300);
    };
    std::string texts;
    // No plug-in folder is set yet, so this first menu has no "Plugins" entry. The texts are read
    // inside the action, while the menu is there.
    ASSERT_TRUE(withPopup(rightClick, [&](CMenu* m) {
        texts = menuItemTexts(m);
        modViewPick(m, modViewItem(m, "Group"));
    }));
    EXPECT_EQ(texts,
              "Undo |Redo |---|Sequencer|Synthesizer|Multi Effect|---|Arpeggiator|---|Group|---|MIDI In|MIDI "
              "Out|---|Audio In|Audio Out");
    // A device added from the menu goes to the end of the children, unlike dropped plug-ins, which
    // go to the front.
    CComp* g = static_cast<CComp*>(project->children.last());
    ASSERT_EQ(g->type, compGroup);
    EXPECT_EQ(g->boxX, 600);
    EXPECT_EQ(g->boxY, 300);
    EXPECT_STREQ(project->undoName().text(), (CStr("Add ") + g->getName()).text());
#ifdef TONAVOQ_TEST_PLUGIN_DIR
    // Written after the view was built and the first menu closed: the next menu has to show the
    // folders without a new control.
    settings->write(std::string("[VSTFolders]\n") + testHostPath(TONAVOQ_TEST_PLUGIN_DIR) +
                    "=Test\n[recent-plugins]\n0=tonavoq_test_effect.dll\n");
    std::string withPlugins, plugins;
    // Well away from the new group's box at 600, 300, since a right click on a component opens
    // that component's menu instead.
    auto rightClickElsewhere = [&] {
        sendMouse(window, WM_RBUTTONDOWN, 700, 500, MK_RBUTTON);
        sendMouse(window, WM_RBUTTONUP, 700, 500);
    };
    ASSERT_TRUE(withPopup(rightClickElsewhere, [&](CMenu* m) {
        withPlugins = menuItemTexts(m);
        CMenuItem* sub = modViewItem(m, "Plugins");
        if (sub && sub->subMenu) plugins = menuItemTexts(sub->subMenu);
        saveScreenshot(m, "modular_add_menu");
        app.closePopups(nullptr);
    }));
    // The 38 characters end with the S of "Sequencer", where the entries known from the first menu
    // begin. The group just added now gives Undo its name.
    EXPECT_EQ(withPlugins.substr(0, 38), "Undo Add Group|Redo |---|Plugins|---|S");
    EXPECT_NE(plugins.find("Recent|---|"), std::string::npos) << plugins;
    EXPECT_NE(plugins.find("tonavoq_test_synth"), std::string::npos) << plugins;
#endif
}

// The "Plugins" sub-menu lists the plug-in folders sorted by name,
// whatever the case, not in the order they were added.
TEST_F(ModularViewTest, ThePluginsMenuListsTheFoldersSortedWhateverTheCase) {
    const std::string top = testTempDir() + "modular folders\\";
    // The result is ignored on purpose: a folder left by an earlier run serves as well.
    CreateDirectoryA(top.c_str(), nullptr);
    std::string section = "[VSTFolders]\n";
    const struct {
        const char* folder;
        const char* file;
    } added[] = {{"Zeta", "zed.dll"}, {"beta", "bee.dll"}, {"Alpha", "able.dll"}};
    for (const auto& a : added) {
        const std::string folder = top + a.folder;
        CreateDirectoryA(folder.c_str(), nullptr);
        // An empty file is enough, as the menu takes its entries from the file names; such a file
        // could not be loaded as a library.
        if (FILE* f = std::fopen((folder + "\\" + a.file).c_str(), "wb")) std::fclose(f);
        section += folder + "=" + a.folder + "\n";
    }
    settings->write(section);
    paintNow();
    std::string plugins;
    ASSERT_TRUE(withPopup(
        [&] {
            sendMouse(window, WM_RBUTTONDOWN, 700, 500, MK_RBUTTON);
            sendMouse(window, WM_RBUTTONUP, 700, 500);
        },
        [&](CMenu* m) {
            CMenuItem* sub = modViewItem(m, "Plugins");
            if (sub && sub->subMenu) plugins = menuItemTexts(sub->subMenu);
            app.closePopups(nullptr);
        }));
    // Each folder holds one file that tells which folder it was: Alpha, beta, Zeta. The order of
    // adding would give zed, bee, able, and a comparison that minds the case would put Zeta before
    // beta: able, zed, bee.
    EXPECT_EQ(plugins, "able|bee|zed");
}

TEST_F(ModularViewTest, TheMidiOutMenuOffersOnlyAllAsItsDevice) {
    CMidiOut* out = add<CMidiOut>(100, 300);
    paintNow();
    std::string texts, device;
    ASSERT_TRUE(withPopup(
        [&] {
            sendMouse(window, WM_RBUTTONDOWN, 110, 310, MK_RBUTTON);
            sendMouse(window, WM_RBUTTONUP, 110, 310);
        },
        [&](CMenu* m) {
            texts = menuItemTexts(m);
            CMenuItem* d = modViewItem(m, "Device");
            if (d && d->subMenu) device = menuItemTexts(d->subMenu);
            app.closePopups(nullptr);
        }));
    EXPECT_EQ(texts, "Device|---|Rename...|---|Delete");
    EXPECT_EQ(device, "All");
    // The right click selected the component, and closing the menu without a choice leaves it
    // selected.
    EXPECT_TRUE(out->flags & compSelected);
}

// A device chosen in a device component's menu is a step on the project
// root: the root's change word tells the main window's idle to rebuild the
// mixer's strips and repaint, as every routing change does.
TEST_F(ModularViewTest, ADeviceChosenInTheMenuChangesTheProjectRoot) {
    CMidiOut* out = add<CMidiOut>(100, 300);
    // Set directly, without a step, so that choosing "All", which is -1, is a real change.
    out->port = 0;
    paintNow();
    project->changeFlags = 0;
    ASSERT_TRUE(withPopup(
        [&] {
            sendMouse(window, WM_RBUTTONDOWN, 110, 310, MK_RBUTTON);
            sendMouse(window, WM_RBUTTONUP, 110, 310);
        },
        [&](CMenu* m) {
            CMenuItem* device = modViewItem(m, "Device");
            ASSERT_TRUE(device && device->subMenu);
            // Opened by a call, so that the sub-menu has its window before clicks are posted to
            // it.
            m->openSubMenu(device);
            project->changeFlags = 0;  // what the right-click's selection raised
            modViewPick(device->subMenu, modViewItem(device->subMenu, "All"));
        }));
    pumpPending();
    EXPECT_EQ(out->port, -1);
    EXPECT_EQ(project->undoName(), out->getName() + CStr(" device"));
    EXPECT_EQ(project->changeFlags.load() & 3, 3);
}

// "Rename..." asks once, in the project's own rename dialog, and gives
// every selected component the typed name; like the same command of the
// main window it records no undo step.
TEST_F(ModularViewTest, RenameNamesEverySelectedComponent) {
    CCompPanel* main = keep(new CCompPanel(project, &app, nullptr, windowCaption, "Main", 50, 50, 300, 200));
    project->mainWindow = main;
    CMidiOut* a = add<CMidiOut>(100, 300);
    CMidiOut* b = add<CMidiOut>(300, 300);
    a->name = "A";
    b->name = "B";
    // The right click lands on the first of these, which is already selected. It must leave the
    // other two selected, or they would keep their names.
    for (CComp* c : {static_cast<CComp*>(a), static_cast<CComp*>(b), static_cast<CComp*>(midiIn)})
        c->flags |= compSelected;
    paintNow();
    const int steps = project->undoList.count;
    project->changeFlags = 0;
    std::string asked;
    // Set up before the menu, because the dialog opens while the pick is being handled. Name and
    // visibility are both checked, as the window last shown may be another one.
    CWhenReady answer(
        &app, [&] { CWindow* w = lastShownWindow(&app); return w && w->name == "Rename" && isShown(w); },
        [&] {
            CWindow* d = lastShownWindow(&app);
            asked = d->name.text();
            typeText(d, "Lead");
            sendKeyDown(d, VK_RETURN);
        });
    ASSERT_TRUE(withPopup(
        [&] {
            sendMouse(window, WM_RBUTTONDOWN, 110, 310, MK_RBUTTON);
            sendMouse(window, WM_RBUTTONUP, 110, 310);
        },
        [&](CMenu* m) {
            project->changeFlags = 0;
            modViewPick(m, modViewItem(m, "Rename..."));
        }));
    pumpPending();
    // Taken back before the checks and the teardown, so the project does not keep a pointer to a
    // window that goes before it.
    project->mainWindow = nullptr;
    EXPECT_TRUE(answer.done);
    EXPECT_EQ(asked, "Rename");
    for (CComp* c : {static_cast<CComp*>(a), static_cast<CComp*>(b), static_cast<CComp*>(midiIn)})
        EXPECT_EQ(c->getName(), CStr("Lead"));
    EXPECT_EQ(project->undoList.count, steps);
    EXPECT_EQ(project->changeFlags.load() & 0x11, 0x11);
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
TEST_F(ModularViewTest, TwoPluginsDroppedLandDiagonallyAtTheFrontInOneStep) {
    const std::string dir = testHostPath(TONAVOQ_TEST_PLUGIN_DIR);
    settings->write("[VSTFolders]\n" + dir + "=Test\n");
    // Scrolled down by 50, so the drop at 100, 100 in the window belongs at 100, 150 on the page.
    // The second plug-in follows 24 further each way, at 124, 174.
    view->setScroll(0, 50);
    paintNow();
    dropFiles(window, {dir + "\\tonavoq_test_synth.dll", dir + "\\tonavoq_test_effect.dll"}, 100, 100);
    pumpPending();
    ASSERT_EQ(project->children.count, 4);
    // Each dropped plug-in is inserted at the front, so the last one is child 0 and the first has
    // moved to child 1. The step bears the last one's name.
    CComp* second = static_cast<CComp*>(project->children.getAt(0));
    CComp* first = static_cast<CComp*>(project->children.getAt(1));
    EXPECT_EQ(first->type, compPlugin);
    EXPECT_EQ(first->boxX, 100);
    EXPECT_EQ(first->boxY, 150);
    EXPECT_EQ(second->boxX, 124);
    EXPECT_EQ(second->boxY, 174);
    EXPECT_EQ(project->undoList.count, 1);
    EXPECT_EQ(project->undoName(), CStr("Drop ") + second->getName());
    // The effect's channel goes to the Audio Out; the instrument takes the MIDI In.
    EXPECT_NE(first->findMidiCable(midiIn->firstMidiOutput(), first->firstMidiInput()), nullptr);
    project->undo();
    EXPECT_EQ(project->children.count, 2);
}

// Refused, a library from outside the plug-in folders is not run; its
// component is added all the same, closed, where it was dropped.
TEST_F(ModularViewTest, APluginFromOutsideTheFoldersRunsOnlyWithConsent) {
    // This test writes no plug-in folders to the settings, which makes the directory an outside
    // one.
    const std::string dir = testHostPath(TONAVOQ_TEST_PLUGIN_DIR);
    CVstHostUi ui;
    ui.askLoadOutside = refuseOutside;
    setVstHostUi(ui);
    paintNow();
    dropFiles(window, {dir + "\\tonavoq_test_synth.dll"}, 100, 100);
    pumpPending();
    // The default answers are restored before the first ASSERT, which could leave the test early
    // and pass the refusal on to later tests.
    setVstHostUi(CVstHostUi());
    ASSERT_EQ(project->children.count, 3);
    CComp* c = static_cast<CComp*>(project->children.getAt(0));
    ASSERT_EQ(c->type, compPlugin);
    EXPECT_FALSE(static_cast<CVstPlugin*>(c)->isOpen);
    EXPECT_EQ(c->boxX, 100);
    EXPECT_EQ(c->boxY, 100);
    EXPECT_EQ(project->undoList.count, 1);
    EXPECT_EQ(project->undoName(), CStr("Drop ") + c->getName());
}
#endif
