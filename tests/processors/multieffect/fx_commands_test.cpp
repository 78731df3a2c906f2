// The rack window's edits as undo steps: the add menu's kinds, moving and
// deleting effects, the program list, and ".qve" presets saved and opened.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/dsp.h"
#include "engine/project.h"
#include "framework/base/block_stream.h"
#include "framework/base/file_system.h"
#include "framework/base/mem_stream.h"
#include "processors/multieffect/fx_commands.h"
#include "processors/multieffect/fx_program.h"
#include "processors/multieffect/multi_effect.h"
#include "test_support.h"

namespace {

struct Rig {
    Rig() : project(new CProject(nullptr, true)), rack(new CMultiEffect(project.get())) { rack->createPorts(); }
    ~Rig() {
        rack.reset();
        project.reset();
    }
    CFxProgram* current() { return rack->currentFxProgram(); }
    std::vector<int> kinds() {
        std::vector<int> k;
        for (int i = 0; current() && i < current()->effectCount(); ++i) k.push_back(current()->effectAt(i)->type);
        return k;
    }
    std::unique_ptr<CProject> project;
    std::unique_ptr<CMultiEffect> rack;
};

std::vector<std::string> blockNames(const std::string& path) {
    CMemStream m;
    m.loadFromFile(CStr(path.c_str()));
    m.seek(0, 0);
    std::vector<std::string> names;
    CBlockReader r(&m, m.size);
    while (r.next()) {
        names.push_back(r.name.text());
        r.skip();
    }
    return names;
}

}  // namespace

TEST(FxCommands, TheAddMenuOffersTheEffectsInItsOrderWithTheirKinds) {
    const char* expected[] = {"Reverb", "Delay", "Guitar Amp", "Chorus", "Phaser", "Bit Crusher", "Filter", "Compressor"};
    const int kinds[] = {1, 0, 7, 2, 3, 4, 5, 6};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(kAddMenuKinds[i], kinds[i]);
        EXPECT_STREQ(effectKindName(kAddMenuKinds[i]), expected[i]);
    }
    EXPECT_STREQ(effectKindName(-1), "");
}

TEST(FxCommands, AnAddedEffectIsAppendedSwitchedOffAndUndoTakesItOut) {
    Rig r;
    r.rack->changeFlags = 0;
    ASSERT_TRUE(addEffect(r.rack.get(), kFxReverb));
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxDelay, kFxReverb}));
    EXPECT_EQ(r.current()->effectAt(1)->enabled, 0);
    EXPECT_TRUE(r.rack->changeFlags.load() & changeRepaint);
    EXPECT_EQ(std::string(r.project->undoName().text()), "Add");
    r.project->undo();
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxDelay}));
    // Without a current program nothing is added.
    r.rack->currentProgramIndex = 5;
    EXPECT_FALSE(addEffect(r.rack.get(), kFxDelay));
}

TEST(FxCommands, MoveUpTakesTheFirstEffectToTheEndAndOthersOnePlaceUp) {
    Rig r;
    addEffect(r.rack.get(), kFxReverb);
    addEffect(r.rack.get(), kFxChorus);
    CDsp* first = r.current()->effectAt(0);
    ASSERT_TRUE(moveEffectUp(r.rack.get(), first));
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxReverb, kFxChorus, kFxDelay}));
    ASSERT_TRUE(moveEffectUp(r.rack.get(), r.current()->effectAt(1)));
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxChorus, kFxReverb, kFxDelay}));
    r.project->undo();
    r.project->undo();
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxDelay, kFxReverb, kFxChorus}));
    r.project->redo();
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxReverb, kFxChorus, kFxDelay}));

    ASSERT_TRUE(deleteEffect(r.rack.get(), r.current()->effectAt(1)));
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxReverb, kFxDelay}));
    r.project->undo();
    EXPECT_EQ(r.kinds(), (std::vector<int>{kFxReverb, kFxChorus, kFxDelay}));
    // An effect of another chain is left alone.
    std::unique_ptr<CDsp> stranger(createEffect(kFxDelay, 64, 44100.0f));
    EXPECT_FALSE(moveEffectUp(r.rack.get(), stranger.get()));
    EXPECT_FALSE(deleteEffect(r.rack.get(), stranger.get()));
}

TEST(FxCommands, TheProgramListNeverEndsEmptyAndUndoRestoresTheSelection) {
    Rig r;
    ASSERT_TRUE(addFxProgram(r.rack.get()));
    EXPECT_EQ(r.rack->programs.count, 2);
    EXPECT_EQ(r.rack->currentProgramIndex, 1);
    EXPECT_EQ(std::string(r.rack->programName(1).text()), "effect");
    EXPECT_EQ(r.current()->effectCount(), 0);
    r.project->undo();
    EXPECT_EQ(r.rack->programs.count, 1);
    EXPECT_EQ(r.rack->currentProgramIndex, 0);

    // Deleting the only program leaves an empty "effect", selected.
    ASSERT_TRUE(deleteFxProgram(r.rack.get()));
    ASSERT_EQ(r.rack->programs.count, 1);
    EXPECT_EQ(r.rack->currentProgramIndex, 0);
    EXPECT_EQ(std::string(r.rack->programName(0).text()), "effect");
    r.project->undo();
    EXPECT_EQ(std::string(r.rack->programName(0).text()), "Delay");

    // Deleting the last of three selects the new last.
    addFxProgram(r.rack.get());
    addFxProgram(r.rack.get());
    ASSERT_EQ(r.rack->currentProgramIndex, 2);
    deleteFxProgram(r.rack.get());
    EXPECT_EQ(r.rack->programs.count, 2);
    EXPECT_EQ(r.rack->currentProgramIndex, 1);
}

// Opening a preset is no undo step: its programs join the list between
// blocks and stay when the steps before it are undone.
TEST(FxCommands, APresetHoldsOneProgramAndOpeningItAppendsAndSelectsWithoutAnUndoStep) {
    Rig r;
    CFxProgram* p = r.current();
    p->setName("Room.v2");
    addEffect(r.rack.get(), kFxReverb);
    addEffect(r.rack.get(), kFxGuitarAmp);
    addFxProgram(r.rack.get());  // another program, not saved
    r.rack->currentProgramIndex = 0;
    const std::string path = testTempDir() + "room.qve";
    ASSERT_EQ(saveFxPreset(r.rack.get(), CStr(path.c_str())), 0);
    EXPECT_EQ(blockNames(path), (std::vector<std::string>{"prog", "fx", "fx", "reverbSize", "fx", "ampDrive2"}));

    Rig other;
    const int steps = other.project->undoList.count;
    other.rack->changeFlags.store(0);
    ASSERT_EQ(openFxPreset(other.rack.get(), CStr(path.c_str())), 1);
    ASSERT_EQ(other.rack->programs.count, 2);
    EXPECT_EQ(other.rack->currentProgramIndex, 1);
    EXPECT_EQ(std::string(other.rack->programName(1).text()), "Room.v2");
    EXPECT_EQ(other.kinds(), (std::vector<int>{kFxDelay, kFxReverb, kFxGuitarAmp}));
    EXPECT_EQ(other.project->undoList.count, steps);
    EXPECT_NE(std::string(other.project->undoName().text()), "Open");
    EXPECT_TRUE(other.rack->changeFlags.load() & 0x800);
    EXPECT_TRUE(other.project->modified);
    other.project->undo();
    EXPECT_EQ(other.rack->programs.count, 2);
    EXPECT_EQ(std::string(other.rack->programName(1).text()), "Room.v2");

    // An unreadable file adds nothing and, as a file without programs,
    // leaves the last program selected; one of many programs gives at most
    // the bound.
    other.rack->currentProgramIndex = 0;
    other.rack->changeFlags.store(0);
    EXPECT_EQ(openFxPreset(other.rack.get(), CStr((testTempDir() + "none.qve").c_str())), -1);
    EXPECT_EQ(other.rack->programs.count, 2);
    EXPECT_EQ(other.rack->currentProgramIndex, 1);
    EXPECT_TRUE(other.rack->changeFlags.load() & 0x800);
    // (Programs without effects: enabled effects are charged to the read's
    // budget, which a file of this size spends long before.)
    CFxProgram empty;
    empty.setName("e");
    CMemStream many;
    for (int i = 0; i < 200; ++i) r.rack->writeProgram(&many, &empty);
    const std::string manyPath = testTempDir() + "many.qve";
    ASSERT_TRUE(many.saveToFile(CStr(manyPath.c_str())));
    EXPECT_EQ(openFxPreset(other.rack.get(), CStr(manyPath.c_str())), 128);
    EXPECT_EQ(other.rack->programs.count, 130);
    EXPECT_EQ(other.rack->currentProgramIndex, 129);
}

TEST(FxCommands, ASaveThatCannotBeWrittenIsReportedAndLeavesNoFile) {
    Rig r;
    const std::string path = testTempDir() + "no-such-folder/x.qve";
    EXPECT_EQ(saveFxPreset(r.rack.get(), CStr(path.c_str())), 1);
    EXPECT_FALSE(fileExists(CStr(path.c_str())));
    r.rack->currentProgramIndex = -1;
    EXPECT_EQ(saveFxPreset(r.rack.get(), CStr((testTempDir() + "y.qve").c_str())), -1);
}

// A rack the program makes with seventeen enabled Delays (4 MB of lines
// each, in a preset of a few hundred bytes) opens with every one enabled.
TEST(FxCommands, APresetOfSeventeenEnabledDelaysOpensWithAllEnabled) {
    Rig r;
    while (r.current()->effectCount() < 17) ASSERT_TRUE(addEffect(r.rack.get(), kFxDelay));
    for (int i = 0; i < 17; ++i) {
        ASSERT_EQ(r.current()->effectAt(i)->type, kFxDelay);
        r.current()->effectAt(i)->setEnabled(1);
    }
    const std::string path = testTempDir() + "delays.qve";
    ASSERT_EQ(saveFxPreset(r.rack.get(), CStr(path.c_str())), 0);
    Rig other;
    ASSERT_EQ(openFxPreset(other.rack.get(), CStr(path.c_str())), 1);
    CFxProgram* p = other.current();
    ASSERT_EQ(p->effectCount(), 17);
    for (int i = 0; i < 17; ++i) EXPECT_TRUE(p->effectAt(i)->enabled) << "Delay " << i + 1;
}
