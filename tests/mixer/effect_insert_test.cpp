// Effects into insert and bus lists as undo steps: built-ins from the menus,
// presets, the rack from the palette and slots dragged between lists, with
// the drops the engine's move would get wrong refused.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../engine/graph_fixture.h"
#include "../support/test_support.h"
#include "editing/library_settings.h"
#include "engine/cable.h"
#include "engine/settings_file.h"
#include "framework/base/ini_file.h"
#include "framework/base/file_stream.h"
#include "framework/base/str_list.h"
#include "mixer/effect_insert.h"
#include "processors/multieffect/multi_effect.h"

namespace {

class EffectInsert : public ::testing::Test {
protected:
    void SetUp() override {
        ini = testTempDir() + "effect_insert.ini";
        std::remove(ini.c_str());
        setSettingsFilePath(CStr(ini.c_str()));
        project = enginetest::newProject(true, 256);
        synth = enginetest::addChild(project, new CComp(project));
        synth->name = "Synth";
        synth->addOutputChannel();
        other = enginetest::addChild(project, new CComp(project));
        other->name = "Other";
        other->addOutputChannel();
    }
    void TearDown() override {
        delete project;
        setSettingsFilePath(CStr());
    }
    CList* inserts(CComp* c) { return &c->firstOutputChannel()->inserts; }
    std::string recent() {
        CIniFile f{CStr(ini.c_str())};
        CStrList lines;
        f.readSection(CStr("recent-effects"), &lines);
        std::string s;
        for (int i = 0; i < lines.count(); ++i) s += std::string(lines.getAt(i).text()) + "|";
        return s;
    }
    int cablesInto(CComp* target, CComp* from) {
        int n = 0;
        for (CAudioCable* c : listItems<CAudioCable>(target->audioCables))
            if (c->sourceChannel && c->sourceChannel->owner == from) ++n;
        return n;
    }
    CComp* rack(const char* name) {
        CComp* c = newEffectRack(project, CStr("Delay"), false);
        c->name = name;
        c->allocPinBuffers(project->blockSize);
        return c;
    }
    std::string names(CList* list) {
        std::string s;
        for (CComp* c : listItems<CComp>(*list)) s += std::string(c->getName().text()) + "|";
        return s;
    }
    std::string ini;
    CProject* project = nullptr;
    CComp* synth = nullptr;
    CComp* other = nullptr;
};

}  // namespace

TEST_F(EffectInsert, ABuiltInOnTheBusListIsABusCabledToTheFirstAudioOutInOneStep) {
    CComp* out = project->findAudioOutComp();
    CComp* bus = addEffectToList(project, &project->buses, CStr("Delay"), CStr("recent-effects"), true);
    ASSERT_EQ(project->buses.count, 1);
    EXPECT_EQ(project->buses.getAt(0), bus);
    EXPECT_STREQ(bus->getName().text(), "Delay");
    EXPECT_EQ(bus->programs.count, 1);
    EXPECT_STREQ(bus->programName(0).text(), "Delay");
    EXPECT_EQ(cablesInto(out, bus), 1);
    EXPECT_EQ(bus->boxX, 200);
    EXPECT_STREQ(project->undoName().text(), "Add");
    EXPECT_EQ(recent(), "") << "built-ins are never recent";
    project->undo();
    EXPECT_EQ(project->buses.count, 0);
    EXPECT_EQ(cablesInto(out, bus), 0);
    // The mixer's own menu leaves the rack's name as it is.
    CComp* plain = addEffectToList(project, &project->buses, CStr("Delay"), CStr(), false);
    EXPECT_STREQ(plain->getName().text(), "Multi Effect");
    EXPECT_EQ(kBuiltinEffects[2], std::string("Guitar Amp"));
    for (const char* e : kMixerMenuEffects) EXPECT_STRNE(e, "Guitar Amp");
}

// The effects' recent list stops at 16 (keys 0 to 15), from the "+" menu
// and from drops alike; other recent lists keep their own length.
TEST_F(EffectInsert, RecentEffectsKeepSixteenNewestFirst) {
    for (int i = 0; i < 18; ++i)
        addEffectToList(project, inserts(synth), CStr("c:\\fx\\p") + intToStr(i) + CStr(".dll"), CStr("recent-effects"),
                        true);
    std::string expect;
    for (int i = 0; i < 16; ++i) expect += std::to_string(i) + "=p" + std::to_string(17 - i) + ".dll|";
    EXPECT_EQ(recent(), expect);
    dropOnSlotList(project, inserts(other), 0, {CSlotDropItem{0, CStr("d:\\more\\drop.dll"), CStr()}}, false);
    const std::string after = recent();
    EXPECT_EQ(after.substr(0, 11), "0=drop.dll|");
    EXPECT_EQ(after.find("15=p3.dll|"), after.size() - 10) << after;
    EXPECT_EQ(after.find("p2.dll"), std::string::npos);
}

TEST_F(EffectInsert, APresetDroppedInLowerCaseIsARackNamedAfterTheFileWithItsLastProgram) {
    CMultiEffect* source = static_cast<CMultiEffect*>(newEffectRack(project, CStr("Reverb"), true));
    source->addChorusProgram();
    const std::string path = testTempDir() + "Warm Room.qve";
    {
        CFileStream s(CStr(path.c_str()), 1);
        ASSERT_TRUE(s.isOpen());
        source->save(&s);
    }
    delete source;
    dropOnSlotList(project, inserts(synth), -1, {CSlotDropItem{0, CStr(path.c_str()), CStr()}}, false);
    ASSERT_EQ(inserts(synth)->count, 1);
    CComp* r = static_cast<CComp*>(inserts(synth)->getAt(0));
    EXPECT_STREQ(r->getName().text(), "Warm Room");
    ASSERT_GE(r->programs.count, 2);
    EXPECT_EQ(r->currentProgramIndex, r->programs.count - 1);
    EXPECT_STREQ(project->undoName().text(), "Drop");
}

// The drum window's side strip takes a preset as a plain rack (its name
// stays "Multi Effect"), with its last program current, in a step "Drop".
TEST_F(EffectInsert, APresetDroppedOnTheDrumWindowsStripKeepsTheRacksName) {
    CMultiEffect* source = static_cast<CMultiEffect*>(newEffectRack(project, CStr("Reverb"), true));
    source->addChorusProgram();
    const std::string path = testTempDir() + "Side Room.qve";
    {
        CFileStream s(CStr(path.c_str()), 1);
        ASSERT_TRUE(s.isOpen());
        source->save(&s);
    }
    delete source;
    dropOnSlotList(project, inserts(synth), -1, {CSlotDropItem{0, CStr(path.c_str()), CStr()}}, false,
                   CSlotDropKind::trackWindow);
    ASSERT_EQ(inserts(synth)->count, 1);
    CComp* r = static_cast<CComp*>(inserts(synth)->getAt(0));
    EXPECT_STREQ(r->getName().text(), "Multi Effect");
    ASSERT_GE(r->programs.count, 2);
    EXPECT_EQ(r->currentProgramIndex, r->programs.count - 1);
    EXPECT_STREQ(project->undoName().text(), "Drop");
    EXPECT_EQ(recent(), "");
}

TEST_F(EffectInsert, DraggedSlotsMoveWithoutTheirCablesCopyWithCtrlAndBecomeBuses) {
    CComp* out = project->findAudioOutComp();
    CComp* a = rack("A");
    inserts(synth)->add(a);
    enginetest::connect(a, other);  // a cable from the insert elsewhere
    // Ctrl: a copy lands, the dragged insert keeps its place and cable.
    dropOnSlotList(project, inserts(other), -1, {CSlotDropItem{18, CStr(), CStr(), a, inserts(synth)}}, true);
    EXPECT_EQ(inserts(synth)->count, 1);
    EXPECT_EQ(inserts(other)->count, 1);
    EXPECT_EQ(cablesInto(other, a), 1);
    project->undo();
    // A move: the cables go in the same step.
    dropOnSlotList(project, inserts(other), -1, {CSlotDropItem{18, CStr(), CStr(), a, inserts(synth)}}, false);
    EXPECT_EQ(names(inserts(other)), "A|");
    EXPECT_EQ(inserts(synth)->count, 0);
    EXPECT_EQ(cablesInto(other, a), 0);
    project->undo();
    EXPECT_EQ(names(inserts(synth)), "A|");
    EXPECT_EQ(cablesInto(other, a), 1);
    // Into the send list: a bus cabled to the first Audio Out.
    dropOnSlotList(project, &project->buses, -1, {CSlotDropItem{18, CStr(), CStr(), a, inserts(synth)}}, false);
    EXPECT_EQ(project->buses.indexOf(a), 0);
    EXPECT_EQ(cablesInto(out, a), 1);
    project->undo();
    EXPECT_EQ(project->buses.count, 0);
    EXPECT_EQ(cablesInto(out, a), 0);
}

// A bus's row dragged into an insert list moves the bus there as the drop
// rules say: its cables go and every channel's send to it with the bus, in
// one step whose undo gives them all back (a send set meanwhile to another
// bus keeps its value).
TEST_F(EffectInsert, ABusDraggedIntoInsertsBecomesAnInsertAndOneUndoGivesItsSendsBack) {
    CComp* out = project->findAudioOutComp();
    CComp* reverb = rack("Reverb");
    CComp* delay = rack("Delay");
    for (CComp* b : {reverb, delay}) {
        project->buses.add(b);
        enginetest::connect(b, out);
    }
    CChannel* ch = synth->firstOutputChannel();
    ch->sends[0]->level = 0.5f;
    ch->sends[1]->level = 0.3f;
    dropOnSlotList(project, inserts(other), -1, {CSlotDropItem{18, CStr(), CStr(), reverb, &project->buses}}, false);
    EXPECT_EQ(names(inserts(other)), "Reverb|");
    EXPECT_EQ(names(&project->buses), "Delay|");
    EXPECT_EQ(cablesInto(out, reverb), 0);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.3f);  // the Delay's send, one place down
    EXPECT_STREQ(project->undoName().text(), "Drop");
    ch->sends[0]->level = 0.14f;
    project->undo();
    EXPECT_EQ(names(&project->buses), "Reverb|Delay|");
    EXPECT_EQ(inserts(other)->count, 0);
    EXPECT_EQ(cablesInto(out, reverb), 1);
    EXPECT_FLOAT_EQ(ch->sends[0]->level, 0.5f);
    EXPECT_FLOAT_EQ(ch->sends[1]->level, 0.14f);
}

TEST_F(EffectInsert, ItemsAtADropRowLandReversedAndAtTheEndInOrder) {
    CComp* a = rack("A");
    CComp* b = rack("B");
    CComp* x = rack("X");
    inserts(other)->add(a);
    inserts(other)->add(b);
    inserts(synth)->add(x);
    const std::vector<CSlotDropItem> both = {CSlotDropItem{18, CStr(), CStr(), a, inserts(other)},
                                             CSlotDropItem{18, CStr(), CStr(), b, inserts(other)}};
    dropOnSlotList(project, inserts(synth), 0, both, false);
    EXPECT_EQ(names(inserts(synth)), "B|A|X|");
    project->undo();
    dropOnSlotList(project, inserts(synth), -1, both, false);
    EXPECT_EQ(names(inserts(synth)), "X|A|B|");
    // "Multi Effect" from the palette: a rack with one Delay program.
    dropOnSlotList(project, inserts(synth), -1, {CSlotDropItem{18, CStr(), CStr("Multi Effect")}}, false);
    ASSERT_EQ(inserts(synth)->count, 4);
    EXPECT_EQ(static_cast<CComp*>(inserts(synth)->getAt(3))->programs.count, 1);
}

TEST_F(EffectInsert, ABusOntoItsOwnInsertsOrASlotGoneFromItsListIsRefused) {
    CComp* bus = rack("Bus");
    project->buses.add(bus);
    dropOnSlotList(project, inserts(bus), -1, {CSlotDropItem{18, CStr(), CStr(), bus, &project->buses}}, false);
    EXPECT_EQ(project->buses.indexOf(bus), 0);
    EXPECT_EQ(inserts(bus)->count, 0);
    // An insert of the bus's insert: still inside the bus.
    CComp* inner = rack("Inner");
    inserts(bus)->add(inner);
    EXPECT_FALSE(slotMoveAllowed(bus, &project->buses, inserts(inner)));
    // Undone while dragged: no longer in its source list.
    CComp* gone = rack("Gone");
    dropOnSlotList(project, inserts(synth), -1, {CSlotDropItem{18, CStr(), CStr(), gone, inserts(other)}}, false);
    EXPECT_EQ(inserts(synth)->count, 0);
    delete gone;
    // Unknown files are skipped.
    dropOnSlotList(project, inserts(synth), -1, {CSlotDropItem{0, CStr("c:\\x\\song.wav"), CStr()}}, false);
    EXPECT_EQ(inserts(synth)->count, 0);
}
