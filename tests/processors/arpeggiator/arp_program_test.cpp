/*
 * Tests a program alone, with no project or audio blocks. Notes enter through addNote, and
 * buildSequence turns the held ones into the order a chord slot plays, depending on the mode.
 * Pitches are stored as offsets from 60 beside their velocity, so the tests add 60 before
 * comparing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "processors/arpeggiator/arp_program.h"

namespace {

// ctx points at a float in the test, which can change the next draw just by assigning to it.
float fixedDraw(void* ctx) { return *static_cast<float*>(ctx); }

std::vector<int> sequence(const CArpChordSlot& s) {
    std::vector<int> out;
    for (int i = 0; i < s.length; i++) out.push_back(s.sequence[i][0] + 60);
    return out;
}

TEST(ArpProgram, ModesBuildTheirSequences) {
    // Played as E, C, G: modes other than 0 and 7 keep the notes in pitch order.
    struct Case { int mode; std::vector<int> expected; } cases[] = {
        {0, {64, 60, 67}},
        {1, {60, 64, 67}},
        {2, {67, 64, 60}},
        {3, {60, 64, 67, 64}},
        {4, {60, 64, 67, 67, 64, 60}},
        {5, {67, 64, 60, 64}},
        {6, {67, 64, 60, 60, 64, 67}},
        {7, {64, 60, 67}},
    };
    float r = 0.0f;
    CArpRandom random{&fixedDraw, &r};
    for (const Case& c : cases) {
        CArpProgram p;
        // Set before the notes are added, because the mode decides whether addNote sorts them.
        p.setMode(c.mode);
        p.addNote(64, 90);
        p.addNote(60, 80);
        p.addNote(67, 70);
        CArpChordSlot slot{};
        p.buildSequence(&slot, random);
        EXPECT_EQ(sequence(slot), c.expected) << "mode " << c.mode;
    }
}

TEST(ArpProgram, SingleNoteCyclesAndRandomIndexes) {
    float r = 0.0f;
    CArpRandom random{&fixedDraw, &r};
    for (int mode : {3, 5, 4, 6}) {
        CArpProgram p;
        p.setMode(mode);
        p.addNote(60, 100);
        CArpChordSlot slot{};
        p.buildSequence(&slot, random);
        // Modes 3 and 5 turn round without repeating the end notes, so n notes give 2n - 2
        // entries: 4 for three notes but 0 for one. Modes 4 and 6 repeat them and give 2n, so one
        // note gives 2.
        EXPECT_EQ(slot.length, mode == 3 || mode == 5 ? 0 : 2) << mode;
    }
    CArpProgram p;
    p.setMode(8);
    for (int n : {60, 62, 64, 65}) p.addNote(n, 100);
    CArpChordSlot slot{};
    // r = 1 would give index n: it stays on the last note.
    for (float draw : {0.0f, 0.2499f, 0.25f, 0.99f, 1.0f}) {
        // The slot is reused, so buildSequence must start it afresh; appending would make the
        // length 8 on the second draw.
        r = draw;
        p.buildSequence(&slot, random);
        ASSERT_EQ(slot.length, 4);
        int expected = draw >= 1.0f ? 65 : std::vector<int>{60, 62, 64, 65}[static_cast<int>(draw * 4)];
        EXPECT_EQ(slot.sequence[0][0] + 60, expected) << draw;
    }
}

TEST(ArpProgram, HeldNotesSortedInsertRemoveAndLimit) {
    CArpProgram p;  // "As played": not sorted
    EXPECT_FALSE(p.sorted);
    p.addNote(64, 1);
    p.addNote(60, 2);
    p.setMode(1);  // switching keeps the stored order
    EXPECT_TRUE(p.sorted);
    p.addNote(62, 3);  // before the first held note not lower than it: 64
    p.addNote(64, 4);  // an equal note lands before the held one
    std::vector<int> held;
    for (int i = 0; i < p.heldCount; i++) held.push_back(p.heldNotes[i][0] + 60);
    // 60 stays behind the higher notes because setMode does not sort what is already held.
    EXPECT_EQ(held, (std::vector<int>{62, 64, 64, 60}));
    EXPECT_EQ(p.heldNotes[1][1], 4);
    // Only the first match goes: the 64 with velocity 4 is removed and the one with velocity 1
    // moves into its place.
    p.removeNote(64);
    EXPECT_EQ(p.heldCount, 3);
    EXPECT_EQ(p.heldNotes[1][1], 1);
    EXPECT_TRUE(p.hasNote(60));
    EXPECT_FALSE(p.hasNote(61));
    p.removeNote(61);
    EXPECT_EQ(p.heldCount, 3);
    // Three notes are already held, so the list fills up during the loop and the notes after that
    // are dropped.
    for (int n = 0; n < 40; n++) p.addNote(n, 100);
    EXPECT_EQ(p.heldCount, 32);
    p.setMode(7);
    EXPECT_FALSE(p.sorted);
}

TEST(ArpProgram, StepLengthWithTriplets) {
    CArpProgram p;
    EXPECT_FLOAT_EQ(p.stepLengthTicks(), 240.0f);
    p.triplets = 1;
    EXPECT_FLOAT_EQ(p.stepLengthTicks(), 160.0f);
    EXPECT_EQ(p.stepCount, 16);
    EXPECT_FLOAT_EQ(p.veloSteps[127], 1.0f);
    EXPECT_EQ(p.getName(), "program");
}

}  // namespace
