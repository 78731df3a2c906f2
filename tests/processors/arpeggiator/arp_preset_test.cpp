// Arpeggiator preset files (".qva"): saved from one arpeggiator, opened in
// another (the block layout itself: arpeggiator_test.cpp).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "engine/project.h"
#include "framework/base/mem_stream.h"
#include "processors/arpeggiator/arpeggiator.h"
#include "test_support.h"

namespace {

// Writes one program with its settings changed to a temporary file, loads it into a second
// arpeggiator and compares field by field. Each load has to append a program, make it current and
// raise the change flag, while settings held by the arpeggiator itself stay put. Both arpeggiators
// are declared after the project they point to, so they are destroyed before it.
std::unique_ptr<CArpeggiator> newArp(CProject* p) {
    std::unique_ptr<CArpeggiator> a(new CArpeggiator(p));
    a->createPorts();
    return a;
}

}  // namespace

TEST(ArpPreset, OpeningAPresetAppendsItsProgramAndTheTargetKeepsItsOwnSettings) {
    CProject root(nullptr, true);
    auto source = newArp(&root);
    CArpProgram* p = source->currentArpProgram();
    p->setName("Up and down");
    p->setMode(kArpUpDown);
    p->octaves = 3;
    p->gate = 0.25f;
    p->probability = 0.75f;
    p->stepLength = 120.0f;
    p->swing = 0.5f;
    p->randomLength = 0.1f;
    p->randomVelocity = 0.2f;
    p->triplets = 1;
    p->stepCount = 5;
    // Sixteenths are exact in a float, so the values can be compared with EXPECT_EQ after the
    // round trip.
    for (int i = 0; i < 16; ++i) p->veloSteps[i] = i / 16.0f;
    const std::string path = testTempDir() + "up.qva";
    ASSERT_TRUE(source->savePreset(CStr(path.c_str())));

    auto target = newArp(&root);
    // These belong to the arpeggiator and not to a program, so loading a preset must not touch
    // them.
    target->power = 1;
    target->latch = 1;
    target->ccGate = 12;
    const int before = target->programs.count;
    for (int i = 0; i < 3; ++i) {
        // Cleared on each pass, so every load has to raise changeProgram itself.
        target->changeFlags = 0;
        EXPECT_TRUE(target->loadPresetAsLastProgram(CStr(path.c_str())));
        EXPECT_TRUE(target->changeFlags.load() & changeProgram);
    }
    // Loading the same file three times gives three programs; equal names are neither merged nor
    // replaced.
    ASSERT_EQ(target->programs.count, before + 3);
    EXPECT_EQ(target->currentProgramIndex, before + 2);
    CArpProgram* q = target->currentArpProgram();
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::string(q->getName().text()), "Up and down");
    EXPECT_EQ(q->mode, kArpUpDown);
    EXPECT_EQ(q->octaves, 3);
    EXPECT_EQ(q->gate, 0.25f);
    EXPECT_EQ(q->probability, 0.75f);
    EXPECT_EQ(q->stepLength, 120.0f);
    EXPECT_EQ(q->swing, 0.5f);
    EXPECT_EQ(q->randomLength, 0.1f);
    EXPECT_EQ(q->randomVelocity, 0.2f);
    EXPECT_EQ(q->triplets, 1);
    EXPECT_EQ(q->stepCount, 5);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(q->veloSteps[i], i / 16.0f);
    // Step 16 was not set in the source, so it still reads the default of 1.
    EXPECT_EQ(q->veloSteps[16], 1.0f);
    EXPECT_EQ(target->power, 1);
    EXPECT_EQ(target->latch, 1);
    EXPECT_EQ(target->ccGate, 12);

    // A file that cannot be read adds nothing; the last program is current.
    EXPECT_FALSE(target->loadPresetAsLastProgram(CStr((testTempDir() + "none.qva").c_str())));
    EXPECT_EQ(target->programs.count, before + 3);
    EXPECT_EQ(target->currentProgramIndex, before + 2);
}
