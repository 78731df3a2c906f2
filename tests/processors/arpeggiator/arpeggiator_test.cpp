/*
 * Runs a whole arpeggiator inside a project, block by block, and compares the timed MIDI that
 * comes out. Time runs on from one runBlock call to the next while entry times count from the
 * start of their own block, so most expected numbers are a song position minus the block's start.
 * Chords, pending note-offs and latch state carry over between calls as well. Table tests call
 * SetUp again for a new arpeggiator per case. The last tests cover saving, copying and loading
 * damaged data.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../processor_fixture.h"
#include "engine/midi_message.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "processors/arpeggiator/arp_commands.h"
#include "processors/arpeggiator/arpeggiator.h"

using proctest::Note;
using proctest::runBlock;

namespace {

// Reads the fixture's draw on every call, so a test can change the outcome between two blocks.
float fixedDraw(void* ctx) { return *static_cast<float*>(ctx); }

class ArpeggiatorTest : public ::testing::Test {
protected:
    // Also called inside tests to start a case afresh. It replaces both project and arp, so a
    // program pointer taken earlier must not be used afterwards.
    void SetUp() override {
        project.reset(proctest::newTickProject());
        arp = new CArpeggiator(project.get());
        arp->createPorts();
        arp->random = CArpRandom{&fixedDraw, &draw};
        arp->setPower(1);
        project->children.add(arp);
    }
    // Looks the program up on each call, so it follows a changed index and a repeated SetUp.
    CArpProgram* program() { return arp->currentArpProgram(); }

    static Note on(double t, int note, int velocity = 100, int channel = 0) {
        return Note{t, packMidi(0x90 + channel, note, velocity)};
    }
    static Note off(double t, int note, int channel = 0) { return Note{t, packMidi(0x80 + channel, note, 0)}; }

    // The note-ons among the entries: (time, pitch).
    static std::vector<std::pair<double, int>> noteOns(const std::vector<Note>& notes) {
        std::vector<std::pair<double, int>> out;
        for (const Note& n : notes)
            if (isNoteOn(n.message)) out.emplace_back(n.time, midiData1(n.message));
        return out;
    }
    static std::vector<int> pitches(const std::vector<Note>& notes) {
        std::vector<int> out;
        for (auto& p : noteOns(notes)) out.push_back(p.second);
        return out;
    }

    std::unique_ptr<CProject> project;
    CArpeggiator* arp = nullptr;
    // SetUp does not reset this, so a value set in one case is still there in the next.
    float draw = 0.0f;
};

TEST_F(ArpeggiatorTest, EveryModeWithTwoOctaves) {
    // The figure is played once as held and then again 12 semitones up, so 64, 60, 67 is followed
    // by 76, 72, 79.
    struct Case { int mode; std::vector<int> cycle; } cases[] = {
        {0, {64, 60, 67, 76, 72, 79}},
        {1, {60, 64, 67, 72, 76, 79}},
        {2, {67, 64, 60, 79, 76, 72}},
        {3, {60, 64, 67, 64, 72, 76, 79, 76}},
        {4, {60, 64, 67, 67, 64, 60, 72, 76, 79, 79, 76, 72}},
        {5, {67, 64, 60, 64, 79, 76, 72, 76}},
        {6, {67, 64, 60, 60, 64, 67, 79, 76, 72, 72, 76, 79}},
        {7, {64, 60, 67, 76, 72, 79}},  // two steps of the whole chord
        {8, {64, 64, 64, 76, 76, 76}},  // every draw 0.5: the middle note
    };
    for (const Case& c : cases) {
        SetUp();
        draw = 0.5f;
        arp->setMode(c.mode);
        arp->setOctaves(2);
        // Mode 7 sounds three notes per step, so its six pitches take two steps; the other modes
        // play one pitch per step.
        int steps = c.mode == 7 ? 2 : static_cast<int>(c.cycle.size());
        // One step more: back to the played octave.
        std::vector<Note> out = runBlock(arp, 240 * (steps + 1), {on(0, 64), on(0, 60), on(0, 67)});
        std::vector<int> expected = c.cycle;
        int chordSize = c.mode == 7 ? 3 : 1;
        for (int i = 0; i < chordSize; i++) expected.push_back(c.cycle[static_cast<size_t>(i)]);
        EXPECT_EQ(pitches(out), expected) << "mode " << c.mode;
        auto ons = noteOns(out);
        // The integer division turns a note's position into its step: in mode 7 note 4 belongs to
        // step 4 / 3 = 1 and starts at 240.
        for (size_t i = 0; i < ons.size(); i++) EXPECT_EQ(ons[i].first, 240.0 * static_cast<double>(i / chordSize));
        for (const Note& n : out) EXPECT_TRUE(isNoteOn(n.message) ? midiData2(n.message) == 100 : true);
    }
}

TEST_F(ArpeggiatorTest, NoteLengthsFromGateStepAndTriplets) {
    // A note ends at step x gate - 1, so gate 0.5 gives 120 - 1 = 119. Gate 0 would give -1 and is
    // raised to 1.
    struct Case { float gate; int triplets; double step, offAt; } cases[] = {
        {1.0f, 0, 240, 239},  // gate 1: one tick short of the step
        {0.5f, 0, 240, 119},
        {1.0f, 1, 160, 159},  // triplets: 240 x 2 x 0.33333334
        {0.0f, 0, 240, 1},    // never shorter than a tick
    };
    for (const Case& c : cases) {
        SetUp();
        arp->setGate(c.gate);
        program()->triplets = c.triplets;
        // One tick longer than the step, so the next note-on at exactly c.step still falls inside
        // the block.
        std::vector<Note> out = runBlock(arp, static_cast<int>(c.step) + 1, {on(0, 60)});
        ASSERT_EQ(out.size(), 3u) << c.gate;
        EXPECT_EQ(out[0], on(0, 60));
        EXPECT_EQ(out[1], off(c.offAt, 60));
        EXPECT_EQ(out[2], on(c.step, 60));
    }
}

TEST_F(ArpeggiatorTest, ProbabilityComparesTheStepsDraw) {
    arp->setProbability(0.0f);
    draw = 0.0f;  // r <= probability: sounds
    EXPECT_EQ(pitches(runBlock(arp, 100, {on(0, 60)})), (std::vector<int>{60}));
    draw = 0.25f;  // the next steps stay silent but advance
    // Covers ticks 100 to 1059 and so the steps at 240, 480, 720 and 960. Only note-ons are looked
    // at, because the first note's note-off still arrives here.
    EXPECT_TRUE(pitches(runBlock(arp, 960)).empty());
    draw = 0.0f;
    auto ons = noteOns(runBlock(arp, 960));
    ASSERT_EQ(ons.size(), 4u);
    EXPECT_EQ(ons[0].first, 140.0);  // the step at tick 1200; this block starts at 1060
}

TEST_F(ArpeggiatorTest, NoteOffsCarryAcrossBlocks) {
    std::vector<Note> b1 = runBlock(arp, 100, {on(0, 60, 90)});
    std::vector<Note> b2 = runBlock(arp, 100);
    std::vector<Note> b3 = runBlock(arp, 100);
    EXPECT_EQ(b1, (std::vector<Note>{on(0, 60, 90)}));
    EXPECT_TRUE(b2.empty());
    // The note ends at tick 239 and the next step starts at 240. This block starts at 200, which
    // leaves 39 and 40.
    EXPECT_EQ(b3, (std::vector<Note>{off(39, 60), on(40, 60, 90)}));
}

TEST_F(ArpeggiatorTest, PlayedNoteStartsTheFigureAtItsSampleAndControllersPass) {
    arp->ccGate = 7;
    arp->ccSwing = 7;  // the same number: only the gate follows it
    std::vector<Note> out = runBlock(arp, 600,
                                     {Note{10, packMidi(0xB0, 1, 64)}, Note{20, packMidi(0xB0, 7, 127)},
                                      on(300, 62, 80), Note{310, packMidi(0xE0, 0, 64)}});
    // Controller 7 is used up by the gate and is missing here, while controller 1 and the pitch
    // bend keep their times. The figure counts from the key at 300 and not from a fixed grid, so
    // the note-off falls at 300 + 239 = 539.
    EXPECT_EQ(out, (std::vector<Note>{Note{10, packMidi(0xB0, 1, 64)}, on(300, 62, 80),
                                      Note{310, packMidi(0xE0, 0, 64)}, off(539, 62), on(540, 62, 80)}));
    EXPECT_FLOAT_EQ(program()->gate, 1.0f);
    EXPECT_FLOAT_EQ(program()->swing, 0.0f);
    // Off: everything passes through unchanged.
    arp->setPower(0);
    out = runBlock(arp, 100, {on(5, 70), Note{6, packMidi(0xB0, 7, 0)}});
    EXPECT_EQ(out, (std::vector<Note>{on(5, 70), Note{6, packMidi(0xB0, 7, 0)}}));
}

TEST_F(ArpeggiatorTest, PowerOffMidNoteStillEndsTheNote) {
    runBlock(arp, 100, {on(0, 60)});
    arp->setPower(0);
    EXPECT_EQ(arp->powerChanged.load(), 1);
    std::vector<Note> out = runBlock(arp, 400);
    // The note-off was due at tick 239 and this block starts at 100, so it comes at 139. Without
    // it the note would hang, since the steps have stopped.
    EXPECT_EQ(out, (std::vector<Note>{off(139, 60)}));
    EXPECT_EQ(program()->heldCount, 0);
    EXPECT_TRUE(runBlock(arp, 400).empty());
}

TEST_F(ArpeggiatorTest, SwingLengthensTheFirstStepOfEachPair) {
    program()->swing = 1.0f;
    arp->setGate(1.0f);
    auto ons = noteOns(runBlock(arp, 1000, {on(0, 60)}));
    ASSERT_EQ(ons.size(), 5u);
    // 1.33 and 0.67 step lengths at full swing.
    EXPECT_EQ(ons[1].first, 319.0);
    EXPECT_EQ(ons[2].first, 480.0);
    EXPECT_EQ(ons[3].first, 799.0);
}

TEST_F(ArpeggiatorTest, LatchReplacesAReleasedChordAndJoinsAHeldOne) {
    arp->setMode(1);
    arp->setLatch(1);
    runBlock(arp, 50, {on(0, 60), on(0, 64), on(0, 67), off(10, 60), off(10, 64), off(10, 67)});
    // heldCount counts the notes that go on playing and keysDown the keys really pressed. Latch
    // lets the two differ, and keysDown at 0 is what makes the next key replace the chord.
    EXPECT_EQ(program()->heldCount, 3);
    EXPECT_EQ(program()->keysDown, 0);
    // Released C-E-G keeps playing; D with no key down replaces it.
    std::vector<Note> out = runBlock(arp, 240 * 4, {on(0, 62)});
    EXPECT_EQ(program()->heldCount, 1);
    // Even the first step after the change must play the new note, so nothing of the old chord may
    // be left in the slot.
    for (int p : pitches(out)) EXPECT_EQ(p, 62);
    EXPECT_FALSE(pitches(out).empty());

    SetUp();
    arp->setMode(1);
    arp->setLatch(1);
    runBlock(arp, 50, {on(0, 60), on(0, 64), on(0, 67), off(10, 64), off(10, 67)});
    // C is still down: D joins the chord.
    out = runBlock(arp, 240 * 8, {on(0, 62)});
    EXPECT_EQ(program()->heldCount, 4);
    std::vector<int> p = pitches(out);
    ASSERT_GE(p.size(), 4u);
    // The cycle may begin on a different note after the join. Four steps in a row hold each of the
    // four pitches once, so they are sorted before comparing.
    std::vector<int> cycle(p.begin(), p.begin() + 4);
    std::sort(cycle.begin(), cycle.end());
    EXPECT_EQ(cycle, (std::vector<int>{60, 62, 64, 67}));

    // Latch off with no key down stops the figure at the next block.
    runBlock(arp, 10, {off(0, 60), off(0, 62)});
    EXPECT_EQ(program()->keysDown, 0);
    arp->setLatch(0);
    out = runBlock(arp, 240 * 4);
    EXPECT_TRUE(pitches(out).empty());
}

// A held chord plays on its own program's settings; when that program leaves
// the list (deleted, or an added one undone and then freed with the redo
// tail by the next step) the chord stops, and the note it started still ends.
TEST_F(ArpeggiatorTest, AChordStopsWhenItsProgramLeavesTheList) {
    const struct {
        const char* name;
        // Takes away the program the chord was started on. In both cases that is the one added
        // just before, which addArpProgram made current.
        void (*leave)(CArpeggiator* arp, CProject* project);
    } cases[] = {
        {"deleted", [](CArpeggiator* a, CProject*) { deleteArpProgram(a); }},
        {"added, undone, then freed",
         [](CArpeggiator* a, CProject* p) {
             p->undo();
             addArpProgram(a);
         }},
    };
    for (const auto& c : cases) {
        SetUp();
        ASSERT_TRUE(addArpProgram(arp));
        arp->setLatch(1);
        // Latch keeps the chord going after the releases at 10. 60 plays at 0 and 64 at 240, so 64
        // is still sounding when the block ends at 250.
        std::vector<Note> out = runBlock(arp, 250, {on(0, 60), on(0, 64), off(10, 60), off(10, 64)});
        ASSERT_EQ(pitches(out), (std::vector<int>{60, 64})) << c.name;
        c.leave(arp, project.get());
        out = runBlock(arp, 240 * 4);
        // 64 started at 240 and ends 239 ticks later at 479, which is 229 in a block that starts
        // at 250. No note-on may follow.
        EXPECT_EQ(out, (std::vector<Note>{off(229, 64)})) << c.name;
        // A slot left active would go on reading the settings of a program that may already be
        // freed.
        for (const CArpChordSlot& s : arp->chords) EXPECT_FALSE(s.active) << c.name;
    }
}

TEST_F(ArpeggiatorTest, RepeatedNoteOnDoesNotRetriggerAndNoProgramConsumes) {
    std::vector<Note> out = runBlock(arp, 200, {on(0, 60), on(100, 60)});
    EXPECT_EQ(pitches(out), (std::vector<int>{60}));
    // The list holds one program, so index 5 points at none of them.
    arp->currentProgramIndex = 5;  // no current program
    out = runBlock(arp, 500, {on(0, 61)});
    // This block covers ticks 200 to 699, where the steps at 240 and 480 play 60. The new 61 is
    // swallowed: it is neither played nor passed through.
    EXPECT_EQ(pitches(out), (std::vector<int>{60, 60}));  // the running chord keeps its own program
    arp->setMode(3);  // setters do nothing without a program
    arp->currentProgramIndex = 0;
    EXPECT_EQ(program()->mode, 0);
}

TEST_F(ArpeggiatorTest, SaveLoadAndCopyKeepEverySetting) {
    CArpProgram* p = program();
    p->setName("A");
    p->setMode(5);
    p->octaves = 3;
    p->gate = 0.5f;
    p->probability = 0.75f;
    p->stepLength = 120.0f;
    p->swing = 0.25f;
    p->randomLength = 0.125f;
    p->randomVelocity = 0.375f;
    p->triplets = 1;
    p->stepCount = 7;
    // The steps are multiples of 1/32, all different, so a shifted or swapped step would show.
    for (int i = 0; i < 16; i++) p->veloSteps[i] = 1.0f - i / 32.0f;
    arp->latch = 1;
    arp->ccGate = 12;
    arp->ccSwing = 13;
    CArpProgram* second = new CArpProgram;
    second->setName("second");
    arp->programs.add(second);
    // The index is saved too; a value other than 0 shows that it is really restored.
    arp->currentProgramIndex = 1;

    CMemStream m;
    arp->save(&m);
    m.seek(0, 0);
    CBlockReader r(&m);
    std::vector<std::pair<std::string, int>> blocks;
    // Collects only names and sizes, so each block's body is skipped to reach the next header.
    while (r.next()) {
        blocks.emplace_back(r.name.text(), r.size);
        r.skip();
    }
    // Each of the two programs writes a "prog" and a "veloSteps" block, which makes four; five
    // others come before them.
    ASSERT_EQ(blocks.size(), 9u);
    // The size depends on the name: 68 bytes plus one for each character, so "A" gives 69.
    EXPECT_EQ(blocks[5], (std::pair<std::string, int>{"prog", 69}));
    // Four ints and sixteen floats: 16 + 64 = 80 bytes. Steps from 16 on are not stored, so a
    // loaded program has 1 there.
    EXPECT_EQ(blocks[6], (std::pair<std::string, int>{"veloSteps", 80}));

    CArpeggiator* copy = static_cast<CArpeggiator*>(arp->copy());
    project->children.add(copy);
    ASSERT_EQ(copy->programs.count, 2);
    EXPECT_EQ(copy->currentProgramIndex, 1);
    EXPECT_EQ(copy->latch, 1);
    EXPECT_EQ(copy->ccGate, 12);
    EXPECT_EQ(copy->ccSwing, 13);
    EXPECT_EQ(copy->power, 1);
    EXPECT_EQ(copy->firstMidiInput()->type, 10);
    EXPECT_EQ(copy->firstMidiOutput()->type, 11);
    CArpProgram* q = static_cast<CArpProgram*>(copy->programs.getAt(0));
    EXPECT_EQ(q->getName(), "A");
    EXPECT_EQ(q->mode, 5);
    // Nothing sets this flag directly; it has to be worked out from the loaded mode 5, or added
    // notes would not be sorted.
    EXPECT_TRUE(q->sorted);
    EXPECT_EQ(q->octaves, 3);
    EXPECT_FLOAT_EQ(q->gate, 0.5f);
    EXPECT_FLOAT_EQ(q->probability, 0.75f);
    EXPECT_FLOAT_EQ(q->stepLength, 120.0f);
    EXPECT_FLOAT_EQ(q->swing, 0.25f);
    EXPECT_FLOAT_EQ(q->randomLength, 0.125f);
    EXPECT_FLOAT_EQ(q->randomVelocity, 0.375f);
    EXPECT_EQ(q->triplets, 1);
    EXPECT_EQ(q->stepCount, 7);
    EXPECT_FLOAT_EQ(q->veloSteps[15], 1.0f - 15 / 32.0f);
    EXPECT_FLOAT_EQ(q->veloSteps[16], 1.0f);
    CMemStream again;
    copy->save(&again);
    EXPECT_EQ(again.size, m.size);
    // Equal bytes also cover what is not compared above, such as the second program's settings.
    EXPECT_EQ(0, memcmp(again.buffer, m.buffer, static_cast<size_t>(m.size)));
}

TEST_F(ArpeggiatorTest, DamagedProgramFieldsKeepTheirDefaults) {
    CMemStream m;
    // The name takes 5 bytes, the nine fields 36 and the seven zeros 28, which makes the announced
    // 69. Size and layout are right here, so only the values can be refused.
    m.writeBlockHeader("prog", 68 + 1);
    m.writeString("x");
    m.writeInt(12);          // mode
    m.writeInt(-3);          // octaves
    m.writeFloat(2.0f);      // gate
    m.writeFloat(-1.0f);     // probability
    m.writeFloat(0.0f);      // step length: would never advance
    m.writeFloat(1.0e30f);   // swing
    m.writeFloat(0.5f);      // random length: fine
    // Written as an int to get the exact bits. NaN compares false with everything, so a check that
    // only asks whether a value is too low or too high would let it in.
    m.writeInt(0x7FC00000);  // random velocity: NaN
    m.writeInt(7);           // triplets
    for (int i = 0; i < 7; i++) m.writeInt(0);
    m.writeBlockHeader("veloSteps", 80);
    m.writeInt(0);  // step count
    for (int i = 0; i < 3; i++) m.writeInt(0);
    // Only step 3 is out of range. It alone falls back to 1, while its neighbours keep 0.5.
    for (int i = 0; i < 16; i++) m.writeFloat(i == 3 ? 5.0f : 0.5f);
    m.writeBlockHeader("prog", 10);  // cut short
    m.writeString("y");
    m.writeInt(1);
    m.writeShort(0);
    // The built-in program goes first, while program() can still find it, and then the list is
    // emptied. The count after loading is then just what the stream brought.
    delete program();
    arp->programs.clear();
    m.seek(0, 0);
    arp->load(&m, m.size);
    // The second "prog" block is too short for its fields and must not add a program.
    ASSERT_EQ(arp->programs.count, 1);
    CArpProgram* q = program();
    EXPECT_EQ(q->mode, 0);
    EXPECT_EQ(q->octaves, 1);
    EXPECT_FLOAT_EQ(q->gate, 1.0f);
    EXPECT_FLOAT_EQ(q->probability, 1.0f);
    EXPECT_FLOAT_EQ(q->stepLength, 240.0f);
    EXPECT_FLOAT_EQ(q->swing, 0.0f);
    // A good value between bad ones is kept, so each field is judged by itself and one error does
    // not reset the whole program.
    EXPECT_FLOAT_EQ(q->randomLength, 0.5f);
    EXPECT_FLOAT_EQ(q->randomVelocity, 0.0f);
    EXPECT_EQ(q->triplets, 0);
    EXPECT_EQ(q->stepCount, 16);
    EXPECT_FLOAT_EQ(q->veloSteps[3], 1.0f);
    EXPECT_FLOAT_EQ(q->veloSteps[4], 0.5f);
    // It plays.
    EXPECT_EQ(pitches(runBlock(arp, 300, {on(0, 60)})).size(), 2u);
}

}  // namespace
