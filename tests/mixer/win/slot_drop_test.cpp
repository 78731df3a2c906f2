// Effects into the mixer's strips through real messages: the add-effect
// menus, rows dragged between lists, plug-ins dropped from the shell.
#include <gtest/gtest.h>

#include <cstdio>

#include "../../support/test_support.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/gui/input_dialog.h"
#include "framework/gui/menu.h"
#include "mixer/effect_insert.h"
#include "mixer/mixer_programs.h"
#include "mixer/win/effect_adder.h"
#include "mixer/win/slot_list.h"
#include "mixer_fixture.h"
#include "processors/multieffect/multi_effect.h"
#include "../../processors/win/processor_gui.h"

using namespace mixtest;

namespace {

class SlotDropTest : public MixerTest {
protected:
    void SetUp() override {
        MixerTest::SetUp();
        ini = testTempDir() + "slot_drop.ini";
        std::remove(ini.c_str());
        setSettingsFilePath(CStr(ini.c_str()));
    }
    void TearDown() override {
        MixerTest::TearDown();
        setSettingsFilePath(CStr());
    }
    void setting(const char* section, const char* key, const std::string& value) {
        CIniFile f{CStr(ini.c_str())};
        f.writeString(CStr(section), CStr(key), CStr(value.c_str()));
    }
    static std::string texts(CMenu* menu) {
        std::string s;
        for (int i = 0; menu->itemAt(i); ++i) s += std::string(i ? "|" : "") + menu->itemAt(i)->text.text();
        return s;
    }
    CMenuItem* item(CMenu* menu, const char* text) {
        for (int i = 0; menu->itemAt(i); ++i)
            if (menu->itemAt(i)->text == text) return menu->itemAt(i);
        return nullptr;
    }
    // The list of a strip (the header beside it has the same name).
    CSlotListPanel* list(const char* name, int strip) {
        std::vector<CSlotListPanel*> lists;
        for (CControl* c : all(name))
            if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c)) lists.push_back(l);
        return lists.at(strip);
    }
    CList* inserts(int channel) { return &synthChannel(channel)->inserts; }
    CComp* newRack(const char* name) {
        CComp* c = newEffectRack(project, CStr("Delay"), false);
        c->name = name;
        c->allocPinBuffers(project->blockSize);
        return c;
    }
    std::string ini;
};

#ifdef TONAVOQ_TEST_PLUGIN_DIR
std::string pluginDir() { return testHostPath(TONAVOQ_TEST_PLUGIN_DIR); }
#endif

}  // namespace

TEST_F(SlotDropTest, ThePlusMenuAndTheRightClickMenuOfferTheBuiltIns) {
    open();
    CEffectAdder* adder = strips()->adder;
    adder->showBuiltIns = adder->showPlugins = true;
    CMenu plus(&app, window);
    adder->buildMenu(&plus, &project->buses, CStr("recent-effects"));
    EXPECT_EQ(texts(&plus), "Reverb|Delay|Guitar Amp|Chorus|Phaser|Bit Crusher|Filter|Compressor|");
    // "Delay" on the send list: from "+" a bus named "Delay", from the right
    // click one named "Multi Effect"; each one step "Add", cabled to the
    // Audio Out, the recent list untouched.
    const int buses = project->buses.count;
    CMenuItem* delay = item(&plus, "Delay");
    delay->onChange->fire(delay);
    CMenu right(&app, window);
    adder->buildMixerMenu(&right, &project->buses);
    EXPECT_EQ(texts(&right), "Reverb|Delay|Chorus|Phaser|Bit Crusher|Filter|Compressor");
    ASSERT_EQ(project->buses.count, buses + 1);
    EXPECT_STREQ(static_cast<CComp*>(project->buses.getAt(buses))->getName().text(), "Delay");
    EXPECT_STREQ(project->undoName().text(), "Add");
    delay = item(&right, "Delay");
    delay->onChange->fire(delay);
    ASSERT_EQ(project->buses.count, buses + 2);
    CComp* rack = static_cast<CComp*>(project->buses.getAt(buses + 1));
    EXPECT_STREQ(rack->getName().text(), "Multi Effect");
    EXPECT_EQ(rack->programs.count, 1);
    EXPECT_NE(project->findAudioOutComp()->findAudioCable(rack->firstOutputChannel(),
                                                          project->findAudioOutComp()->firstAudioInput()),
              nullptr);
    CIniFile f{CStr(ini.c_str())};
    CStrList lines;
    f.readSection(CStr("recent-effects"), &lines);
    EXPECT_EQ(lines.count(), 0);
    idle();
    saveScreenshot(window, "mixer_new_buses");
}

#ifdef TONAVOQ_TEST_PLUGIN_DIR
TEST_F(SlotDropTest, WithPluginFoldersTheBuiltInsMoveIntoASubmenuAndRecentComesFirst) {
    setting("VSTFolders", pluginDir().c_str(), "Test");
    setting("recent-effects", "0", "tonavoq_test_effect.dll");
    open();
    CEffectAdder* adder = strips()->adder;
    adder->showBuiltIns = adder->showPlugins = true;
    CMenu plus(&app, window);
    adder->buildMenu(&plus, inserts(0), CStr("recent-effects"));
    const std::string t = texts(&plus);
    EXPECT_EQ(t.rfind("Recent||Multi Effect||", 0), 0u) << t;
    EXPECT_NE(t.find("tonavoq_test_effect|"), std::string::npos) << t;
    CMenu right(&app, window);
    adder->buildMixerMenu(&right, inserts(0));
    EXPECT_EQ(texts(&right).rfind("Multi Effect||", 0), 0u) << texts(&right);
    // A plug-in chosen from "+": inserted and first in the recent list,
    // without a second entry.
    CMenuItem* fx = item(&plus, "tonavoq_test_effect");
    ASSERT_NE(fx, nullptr);
    fx->onChange->fire(fx);
    EXPECT_EQ(inserts(0)->count, 1);
    CIniFile f{CStr(ini.c_str())};
    CStrList lines;
    f.readSection(CStr("recent-effects"), &lines);
    ASSERT_EQ(lines.count(), 1);
    EXPECT_STREQ(iniLineValue(lines.getAt(0)).text(), "tonavoq_test_effect.dll");
}

TEST_F(SlotDropTest, PluginsDroppedFromTheShellAreOneStepNamedAfterBoth) {
    open();
    CSlotListPanel* target = list("Inserts", 4);
    ASSERT_NE(target, nullptr);
    CPoint c = centre(target);
    dropFiles(window, {pluginDir() + "\\tonavoq_test_effect.dll", pluginDir() + "\\tonavoq_test_effect_plain.dll"},
              c.x, c.y);
    ASSERT_EQ(inserts(0)->count, 2);
    CComp* a = static_cast<CComp*>(inserts(0)->getAt(0));
    CComp* b = static_cast<CComp*>(inserts(0)->getAt(1));
    EXPECT_EQ(std::string(project->undoName().text()),
              std::string("Drop ") + a->getName().text() + ", " + b->getName().text());
    CIniFile f{CStr(ini.c_str())};
    CStrList lines;
    f.readSection(CStr("recent-effects"), &lines);
    ASSERT_GE(lines.count(), 2);
    EXPECT_STREQ(iniLineValue(lines.getAt(0)).text(), "tonavoq_test_effect_plain.dll");
    // A file of another kind is not offered.
    dropFiles(window, {pluginDir() + "\\readme.txt"}, c.x, c.y);
    EXPECT_EQ(inserts(0)->count, 2);
}
#endif

// The plug-in folders of both menus come sorted by name, whatever the
// case, not in the order they were added.
TEST_F(SlotDropTest, BothMenusListThePluginFoldersSortedWhateverTheCase) {
    const std::string top = testTempDir() + "slot folders\\";
    CreateDirectoryA(top.c_str(), nullptr);
    const struct {
        const char* folder;
        const char* file;
    } added[] = {{"Zeta", "zed.dll"}, {"beta", "bee.dll"}, {"Alpha", "able.dll"}};
    for (const auto& a : added) {
        const std::string folder = top + a.folder;
        CreateDirectoryA(folder.c_str(), nullptr);
        if (FILE* f = std::fopen((folder + "\\" + a.file).c_str(), "wb")) std::fclose(f);
        setting("VSTFolders", folder.c_str(), a.folder);
    }
    open();
    CEffectAdder* adder = strips()->adder;
    adder->showBuiltIns = adder->showPlugins = true;
    CMenu plus(&app, window);
    adder->buildMenu(&plus, inserts(0), CStr("recent-effects"));
    EXPECT_NE(texts(&plus).find("|able|bee|zed"), std::string::npos) << texts(&plus);
    CMenu right(&app, window);
    adder->buildMixerMenu(&right, inserts(0));
    EXPECT_NE(texts(&right).find("|able|bee|zed"), std::string::npos) << texts(&right);
}

TEST_F(SlotDropTest, ARowDraggedOntoAnotherStripMovesAndWithCtrlCopies) {
    CComp* fx = newRack("Echo");
    inserts(0)->add(fx);
    open();
    std::vector<CControl*> wets = all("wet");
    ASSERT_EQ(wets.size(), 1u);
    CControl* row = wets[0]->parent;
    CSlotListPanel* target = list("Inserts", 5);
    CPoint from = window->controlOrigin(row);
    from.x += 20;
    from.y += 8;
    CPoint to = centre(target);
    sendMouse(window, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, from.x + 10, from.y + 10, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    EXPECT_TRUE(target->dropOffered);
    saveScreenshot(window, "mixer_slot_drag");
    sendMouse(window, WM_LBUTTONUP, to.x, to.y);
    EXPECT_EQ(inserts(0)->count, 0);
    ASSERT_EQ(inserts(1)->count, 1);
    EXPECT_EQ(inserts(1)->getAt(0), fx);
    EXPECT_STREQ(project->undoName().text(), "Drop");
    idle();
    // Back with Ctrl held: a copy lands, the insert stays.
    row = all("wet")[0]->parent;
    from = window->controlOrigin(row);
    from.x += 20;
    from.y += 8;
    to = centre(list("Inserts", 4));
    holdKeys({VK_CONTROL});
    sendMouse(window, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON | MK_CONTROL);
    sendMouse(window, WM_MOUSEMOVE, from.x + 10, from.y + 10, MK_LBUTTON | MK_CONTROL);
    sendMouse(window, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON | MK_CONTROL);
    sendMouse(window, WM_LBUTTONUP, to.x, to.y, MK_CONTROL);
    holdKeys({});
    EXPECT_EQ(inserts(1)->count, 1);
    EXPECT_EQ(inserts(0)->count, 1);
    EXPECT_NE(inserts(0)->getAt(0), fx);
    idle();
    saveScreenshot(window, "mixer_slot_copied");
}

// An insert row of a group's strip dragged while Ctrl+Z takes the group
// away and a step (a new mixer program) frees it with its channel, insert
// list and insert: released over another strip's list, moved or copied
// with Ctrl, the drag ends without a drop, and the list stays as it was.
TEST_F(SlotDropTest, ADragWhoseInsertAStepFreedDropsNothing) {
    open();
    for (const bool ctrl : {false, true}) {
        SCOPED_TRACE(ctrl ? "Ctrl held" : "moved");
        CComp* added = project->addGroup();
        ASSERT_NE(added, nullptr);
        ASSERT_NE(addEffectToList(project, &added->firstOutputChannel()->inserts, CStr("Delay"), CStr(), false), nullptr);
        idle();
        std::vector<CControl*> wets = all("wet");
        ASSERT_EQ(wets.size(), 1u);
        CPoint from = window->controlOrigin(wets[0]->parent);
        from.x += 20;
        from.y += 8;
        const int keys = MK_LBUTTON | (ctrl ? MK_CONTROL : 0);
        if (ctrl) holdKeys({VK_CONTROL});
        sendMouse(window, WM_LBUTTONDOWN, from.x, from.y, keys);
        sendMouse(window, WM_MOUSEMOVE, from.x + 10, from.y + 10, keys);
        ASSERT_NE(app.dragItems(), nullptr);
        project->undo();
        project->undo();
        addMixerProgram(page);
        const int steps = project->undoList.count;
        const CStr name = project->undoName();
        idle();
        // The strips were built again without the group: the target is
        // the synthesizer's first insert list as it stands now.
        CSlotListPanel* target = nullptr;
        for (CControl* c : all("Inserts"))
            if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c))
                if (l->items == inserts(0)) target = l;
        ASSERT_NE(target, nullptr);
        const CPoint to = centre(target);
        sendMouse(window, WM_MOUSEMOVE, to.x, to.y, keys);
        sendMouse(window, WM_LBUTTONUP, to.x, to.y, keys & ~MK_LBUTTON);
        holdKeys({});
        EXPECT_EQ(inserts(0)->count, 0);
        EXPECT_EQ(project->undoList.count, steps);
        EXPECT_STREQ(project->undoName().text(), name.text());
        EXPECT_EQ(app.dragItems(), nullptr);
        EXPECT_EQ(inputState.dragSource, nullptr);
        idle();
    }
    // A drag started afresh drops as before.
    CComp* fx = newRack("Echo");
    inserts(1)->add(fx);
    project->raiseChange(changeStructure);
    idle();
    ASSERT_EQ(all("wet").size(), 1u);
    CPoint from = window->controlOrigin(all("wet")[0]->parent);
    from.x += 20;
    from.y += 8;
    CSlotListPanel* target = nullptr;
    for (CControl* c : all("Inserts"))
        if (CSlotListPanel* l = dynamic_cast<CSlotListPanel*>(c))
            if (l->items == inserts(0)) target = l;
    ASSERT_NE(target, nullptr);
    const CPoint to = centre(target);
    sendMouse(window, WM_LBUTTONDOWN, from.x, from.y, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, from.x + 10, from.y + 10, MK_LBUTTON);
    sendMouse(window, WM_MOUSEMOVE, to.x, to.y, MK_LBUTTON);
    sendMouse(window, WM_LBUTTONUP, to.x, to.y);
    ASSERT_EQ(inserts(0)->count, 1);
    EXPECT_EQ(inserts(0)->getAt(0), fx);
    EXPECT_STREQ(project->undoName().text(), "Drop");
}

// A send row's menu offers the bus's input sources first: each toggles the
// cable from that output into the bus as one step "Audio Cable". "Edit"
// stands on every row.
TEST_F(SlotDropTest, ASendRowsMenuTogglesTheBussInputSources) {
    open();
    CSlotListPanel* sends = list("Sends", 1);  // the synthesizer's first strip (after the group's)
    ASSERT_TRUE(sends->isSendList());
    CMenu menu(&app, window);
    sends->fillRowMenu(&menu, bus);
    EXPECT_EQ(texts(&menu), "Input|Edit|Rename...||Delete");
    CMenu* sources = menu.itemAt(0)->subMenu;
    ASSERT_NE(sources, nullptr);
    const std::string offered = texts(sources);
    EXPECT_EQ(offered.find("Audio Out"), std::string::npos) << offered;
    CMenuItem* from = nullptr;
    for (int i = 0; sources->itemAt(i); ++i)
        if (std::string(sources->itemAt(i)->text.text()).rfind("Synth", 0) == 0 && !from) from = sources->itemAt(i);
    ASSERT_NE(from, nullptr) << offered;
    EXPECT_FALSE(from->checkMark);
    CAudioInPin* in = bus->firstAudioInput();
    const int cables = bus->audioCables.count;
    from->onChange->fire(from);
    ASSERT_EQ(bus->audioCables.count, cables + 1);
    EXPECT_NE(bus->findAudioCable(synthChannel(0), in), nullptr);
    EXPECT_STREQ(project->undoName().text(), "Audio Cable");
    // Opened again the entry is ticked, and choosing it takes the cable out.
    CMenu again(&app, window);
    sends->fillRowMenu(&again, bus);
    CMenuItem* ticked = again.itemAt(0)->subMenu->itemAt(from->data);
    EXPECT_TRUE(ticked->checkMark);
    ticked->onChange->fire(ticked);
    EXPECT_EQ(bus->audioCables.count, cables);
    project->undo();
    EXPECT_EQ(bus->audioCables.count, cables + 1);
    // A source that left the project while the menu was open adds nothing.
    CMenu late(&app, window);
    sends->fillRowMenu(&late, bus);
    CMenuItem* groupEntry = nullptr;
    for (int i = 0; late.itemAt(0)->subMenu->itemAt(i); ++i)
        if (late.itemAt(0)->subMenu->itemAt(i)->text == CStr("Group")) groupEntry = late.itemAt(0)->subMenu->itemAt(i);
    ASSERT_NE(groupEntry, nullptr);
    project->children.remove(group);
    groupEntry->onChange->fire(groupEntry);
    EXPECT_EQ(bus->audioCables.count, cables + 1);
    project->children.add(group);
}

// "Rename..." of a row's menu renames the component through the project's
// rename command (a dialog titled "Rename"): the rows and the bus's own
// strip show the new name after the next idle.
TEST_F(SlotDropTest, ARowsRenameRenamesTheComponentAndTheStripsShowIt) {
    open();
    project->mainWindow = window;
    bus->name = "Reverb";
    strips()->rebuild();
    CSlotListPanel* sends = list("Sends", 1);
    CControl* row = findNamed(sends, "Reverb");
    ASSERT_NE(row, nullptr);
    bool picked = false, typed = false;
    std::string title;
    auto pick = proctest::pickWhenShown(&app, "Rename...", &picked);
    CWhenReady type(
        &app, [&] { return dynamic_cast<CInputDialog*>(lastShownWindow(&app)) && isShown(lastShownWindow(&app)); },
        [&] {
            CInputDialog* d = static_cast<CInputDialog*>(lastShownWindow(&app));
            title = d->name.text();
            EXPECT_STREQ(d->edit->text.text(), "Reverb");
            d->edit->text = "Echo";
            d->closeWithResult(1);
            typed = true;
        });
    CLoopWatchdog watchdog(&app, 8000);
    const CPoint c = centre(row);
    sendMouse(window, WM_RBUTTONDOWN, c.x, c.y, MK_RBUTTON);
    sendMouse(window, WM_RBUTTONUP, c.x, c.y, 0);
    pumpPending();
    EXPECT_TRUE(picked);
    EXPECT_TRUE(typed);
    EXPECT_FALSE(watchdog.fired);
    EXPECT_EQ(title, "Rename");
    EXPECT_STREQ(bus->getName().text(), "Echo");
    idle();
    EXPECT_EQ(findNamed(strips()->content, "Reverb"), nullptr);
    EXPECT_NE(findNamed(list("Sends", 1), "Echo"), nullptr);
    bool titled = false;
    for (CControl* t : all("Echo")) titled = titled || dynamic_cast<CStripTitle*>(t);
    EXPECT_TRUE(titled) << "the bus's strip title";
    project->mainWindow = nullptr;
}
