// The arpeggiator window's edits: the step chooser's table, the velocity
// editor's hit rule, the program list and ".qva" presets through undo steps.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/project.h"
#include "framework/base/file_system.h"
#include "processors/arpeggiator/arp_commands.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "test_support.h"

namespace {

// Checks the arpeggiator's edit functions without a window. The pure mappings, from step choice to
// length and from mouse position to velocity, run against tables. The list and preset tests build
// a project with one arpeggiator, edit through the commands, then compare program count, current
// index and undo list. The arpeggiator keeps the project pointer it was built with, so the project
// has to outlive it.
struct Rig {
    Rig() : project(new CProject(nullptr, true)), arp(new CArpeggiator(project.get())) { arp->createPorts(); }
    ~Rig() {
        arp.reset();
        project.reset();
    }
    std::string name(int i) { return static_cast<CBase*>(arp->programs.getAt(i))->getName().text(); }
    // Stays declared before arp: members are initialised in declaration order, and arp's
    // initialiser calls project.get().
    std::unique_ptr<CProject> project;
    std::unique_ptr<CArpeggiator> arp;
};

}  // namespace

TEST(ArpCommands, TheStepChooserNamesStepLengths) {
    const struct {
        const char* text;
        float ticks;
    } table[] = {{"64", 60.0f}, {"32", 120.0f}, {"16", 240.0f}, {"8", 480.0f}, {"4", 960.0f}};
    for (int i = 0; i < kArpStepChoices; ++i) {
        EXPECT_STREQ(arpStepChoiceText(i), table[i].text);
        EXPECT_EQ(arpStepLengthOf(i), table[i].ticks);
        // The lookup must undo the table exactly, so 240 ticks gives choice 2 and choice 2 gives
        // 240 ticks.
        EXPECT_EQ(arpStepChoiceOf(table[i].ticks), i);
    }
    // 160 ticks is a 240 step shortened to a triplet, which is not one of the choices, so the
    // lookup answers -1 and not the nearest one.
    EXPECT_EQ(arpStepChoiceOf(160.0f), -1);
    EXPECT_STREQ(arpStepChoiceText(5), "");
}

TEST(ArpCommands, TheVelocityEditorWritesOnlyTheUsedSteps) {
    CArpProgram p;
    p.stepCount = 4;
    // Step is x / 16 and value is (32 - y) / 32, so (47, 24) gives step 2 and 8 / 32 = 0.25.
    // Heights outside the editor clamp to 0 or 1, while x = 64 is step 4 and is refused with four
    // steps in use. In C++ -1 / 16 is 0, so a negative x has to be refused before dividing or it
    // would write step 0.
    const struct {
        int x, y;
        bool written;
        int step;
        float value;
    } table[] = {
        {0, 0, true, 0, 1.0f},    {17, 16, true, 1, 0.5f},  {47, 24, true, 2, 0.25f}, {63, 40, true, 3, 0.0f},
        {50, -9, true, 3, 1.0f},  {64, 0, false, 0, 0.0f},  {255, 0, false, 0, 0.0f},  {-1, 0, false, 0, 0.0f},
        {-16, 0, false, 0, 0.0f}, {-40, 0, false, 0, 0.0f},
    };
    for (const auto& c : table) {
        // No row writes 0.75, so a stray write to another step shows up below.
        for (float& v : p.veloSteps) v = 0.75f;
        EXPECT_EQ(setArpVelocityAt(&p, c.x, c.y), c.written) << c.x;
        for (int i = 0; i < kArpVeloSteps; ++i)
            EXPECT_EQ(p.veloSteps[i], c.written && i == c.step ? c.value : 0.75f) << c.x << " step " << i;
    }
    EXPECT_FALSE(setArpVelocityAt(nullptr, 0, 0));
}

TEST(ArpCommands, TheProgramListIsEditedInUndoSteps) {
    Rig r;
    ASSERT_TRUE(addArpProgram(r.arp.get()));
    ASSERT_TRUE(addArpProgram(r.arp.get()));
    EXPECT_EQ(r.arp->programs.count, 3);
    EXPECT_EQ(r.arp->currentProgramIndex, 2);
    // Deleting the last of three leaves the new last current.
    ASSERT_TRUE(deleteArpProgram(r.arp.get()));
    EXPECT_EQ(r.arp->programs.count, 2);
    EXPECT_EQ(r.arp->currentProgramIndex, 1);
    // One undo must bring back both the deleted program and the selection that went with it.
    r.project->undo();
    EXPECT_EQ(r.arp->programs.count, 3);
    EXPECT_EQ(r.arp->currentProgramIndex, 2);
    // The only program is replaced by a default one.
    Rig one;
    // The name tells the old program from its replacement, since the count is 1 either way.
    one.arp->currentArpProgram()->setName("mine");
    ASSERT_TRUE(deleteArpProgram(one.arp.get()));
    ASSERT_EQ(one.arp->programs.count, 1);
    EXPECT_EQ(one.name(0), "program");
    EXPECT_EQ(one.arp->currentProgramIndex, 0);
}

// Opened and dropped presets join the list between blocks without an undo
// step ("Drop" applies its change flags only).
TEST(ArpCommands, PresetsOpenAndDropWithoutAnUndoStep) {
    Rig r;
    r.arp->currentArpProgram()->setName("Up");
    r.arp->currentArpProgram()->setMode(kArpUp);
    const std::string a = testTempDir() + "a.qva";
    ASSERT_EQ(saveArpPreset(r.arp.get(), CStr(a.c_str())), 0);
    r.arp->currentArpProgram()->setName("Down");
    const std::string b = testTempDir() + "b.qva";
    ASSERT_EQ(saveArpPreset(r.arp.get(), CStr(b.c_str())), 0);

    Rig t;
    const int steps = t.project->undoList.count;
    // Cleared so that the bit tested below can only come from opening the presets.
    t.arp->changeFlags.store(0);
    EXPECT_EQ(openArpPresets(t.arp.get(), {CStr(a.c_str()), CStr(b.c_str())}), 2);
    ASSERT_EQ(t.arp->programs.count, 3);
    EXPECT_EQ(t.name(1), "Up");
    EXPECT_EQ(t.name(2), "Down");
    EXPECT_EQ(t.arp->currentProgramIndex, 2);
    EXPECT_EQ(t.project->undoList.count, steps);
    EXPECT_TRUE(t.arp->changeFlags.load() & 0x800);
    // No step recorded the opened programs, so undo must not take them out.
    t.project->undo();
    EXPECT_EQ(t.arp->programs.count, 3);
    // The component's own open goes the same way.
    EXPECT_TRUE(t.arp->loadPresetAsLastProgram(CStr(a.c_str())));
    EXPECT_EQ(t.project->undoList.count, steps);
    EXPECT_EQ(t.arp->programs.count, 4);
    EXPECT_EQ(t.arp->currentProgramIndex, 3);
    // The mode was set before a.qva was saved, so it has to come out of the file.
    EXPECT_EQ(t.arp->currentArpProgram()->mode, kArpUp);

    // A save that cannot be written says so and leaves nothing.
    const std::string bad = testTempDir() + "missing-folder/c.qva";
    // The command reports 0 for success and 1 for failure, whereas savePreset answers true or
    // false.
    EXPECT_EQ(saveArpPreset(r.arp.get(), CStr(bad.c_str())), 1);
    EXPECT_FALSE(r.arp->savePreset(CStr(bad.c_str())));
    EXPECT_FALSE(fileExists(CStr(bad.c_str())));
}
