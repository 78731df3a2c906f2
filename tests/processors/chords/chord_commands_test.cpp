// The chord window's edits as undo steps: the keyboard's hit rule, notes
// toggled and named, pads beyond the list, transposing, the clipboard, a
// sounding chord edited, and chord sets saved and opened.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "../processor_fixture.h"
#include "chord_recorder.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_commands.h"
#include "processors/chords/chord_table.h"
#include "test_support.h"

using proctest::Note;

namespace {

using Recorder = CChordRecorder;

// Starts each test with a CChord whose current program holds C major on pad 0 and D minor on pad
// 1, both already named. The chord is built on the project pointer, so TearDown drops it before
// the project.
class ChordEdits : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(proctest::newTickProject());
        chord.reset(new CChord(project.get()));
        chord->createPorts();
        for (std::vector<int> notes : {std::vector<int>{60, 64, 67}, {62, 65, 69}}) {
            CChordPad* pad = new CChordPad;
            for (int n : notes) pad->notes.append(n);
            nameChord(pad);
            program()->addChord(pad);
        }
    }
    void TearDown() override {
        chord.reset();
        project.reset();
    }
    CChordProgram* program() { return chord->currentChordProgram(); }
    // Gives an empty list both for a chord without notes and for a null chord, so tests that must
    // tell these apart also check chordCount. name() has no null check and needs a pad that
    // exists.
    std::vector<int> notes(int pad) {
        std::vector<int> v;
        CChordPad* c = program()->chordAt(pad);
        for (int i = 0; c && i < c->notes.count; ++i) v.push_back(c->notes[i]);
        return v;
    }
    std::string name(int pad) { return program()->chordAt(pad)->chordName.text(); }
    std::unique_ptr<CProject> project;
    std::unique_ptr<CChord> chord;
};

}  // namespace

// An octave is 140 pixels wide, with seven white keys of 20 and note 36 at x = 0. Down to y = 22
// just the black keys answer and the gaps between them give -1; from y = 23 to 44 the white keys
// do. So x = 7 * 140 + 80 is 36 + 84 + 7 = 127, and the next white key would be 129, out of range.
TEST(ChordKeyboard, ClicksPickNotesByTheKeyboardsZones) {
    const struct {
        int x, y, note;
    } table[] = {
        {0, 30, 36},   {19, 44, 36},  {20, 30, 38},  {45, 23, 40},  {60, 30, 41},  {139, 30, 47}, {140, 30, 48},
        {15, 10, 37},  {35, 22, 39},  {5, 10, -1},   {55, 10, -1},  {60, 10, -1},  {75, 0, 42},   {95, 10, 44},
        {115, 10, 46}, {135, 10, -1}, {125, 10, 46}, {150, 10, 49}, {65, 10, -1}, {0, 45, -1},   {-1, 30, -1},  {0, -1, -1},
        // The top octave ends at 127.
        {7 * 140 + 80, 30, 127}, {7 * 140 + 100, 30, -1}, {7 * 140 + 95, 10, -1},
    };
    for (const auto& c : table) EXPECT_EQ(chordKeyboardNote(c.x, c.y), c.note) << c.x << "," << c.y;
    // Each key's rectangle hits its own note.
    for (int n = 36; n <= 127; ++n) {
        int x, w;
        bool black;
        ASSERT_TRUE(chordKeyRect(n, &x, &w, &black));
        // White keys are probed at y = 40 because their upper part gives no note; black keys at y
        // = 5, inside the band where they answer.
        EXPECT_EQ(chordKeyboardNote(x + w / 2, black ? 5 : 40), n) << n;
    }
}

TEST_F(ChordEdits, AddingBFlatToCMajorNamesItCSeven) {
    ASSERT_TRUE(toggleChordNote(chord.get(), 0, 70));
    EXPECT_EQ(notes(0), (std::vector<int>{60, 64, 67, 70}));
    EXPECT_EQ(name(0), "C7");
    EXPECT_EQ(std::string(project->undoName().text()), "Edit chord");
    // Clicking it again takes it out; the chord is C again.
    ASSERT_TRUE(toggleChordNote(chord.get(), 0, 70));
    EXPECT_EQ(name(0), "C");
    // Adding and removing the note were two steps, so it takes two undos to get back to the start.
    project->undo();
    project->undo();
    EXPECT_EQ(notes(0), (std::vector<int>{60, 64, 67}));
    // A note below the others goes first.
    toggleChordNote(chord.get(), 0, 48);
    EXPECT_EQ(notes(0), (std::vector<int>{48, 60, 64, 67}));
}

// A seventeenth note is not inserted, but the click still makes its step:
// the chord is exchanged for an unchanged copy.
TEST_F(ChordEdits, ASeventeenthNoteMakesAStepThatLeavesTheChordAlone) {
    // The three notes of C major plus 70 to 82 make 16, the limit.
    for (int n = 70; n < 83; ++n) toggleChordNote(chord.get(), 0, n);
    const std::vector<int> full = notes(0);
    ASSERT_EQ(full.size(), 16u);
    const std::string fullName = name(0);
    const int steps = project->undoList.count;
    EXPECT_TRUE(toggleChordNote(chord.get(), 0, 100));
    EXPECT_EQ(project->undoList.count, steps + 1);
    EXPECT_EQ(std::string(project->undoName().text()), "Edit chord");
    EXPECT_EQ(notes(0), full);
    EXPECT_EQ(name(0), fullName);
    project->undo();
    EXPECT_EQ(notes(0), full);
    EXPECT_EQ(std::string(project->redoName().text()), "Edit chord");
    // A note it holds still comes out.
    ASSERT_TRUE(toggleChordNote(chord.get(), 0, 82));
    EXPECT_EQ(notes(0).size(), 15u);
}

// With two chords in the list, pad 5 brings four new ones, 2 to 5, of which 2 to 4 stay empty.
// They share one undo step with the note, so a single undo goes back to two. Pad 7 is still
// accepted, pad 8 is refused.
TEST_F(ChordEdits, EditingAPadBeyondTheListAppendsTheChordsUpToItInOneStep) {
    ASSERT_TRUE(toggleChordNote(chord.get(), 5, 72));
    ASSERT_EQ(program()->chordCount(), 6);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(notes(i).empty()) << i;
    EXPECT_EQ(notes(5), (std::vector<int>{72}));
    EXPECT_EQ(name(5), "C4");
    project->undo();
    EXPECT_EQ(program()->chordCount(), 2);
    project->redo();
    EXPECT_EQ(program()->chordCount(), 6);
    // Pasting beyond the list does the same.
    ASSERT_TRUE(copyChord(chord.get(), 1));
    ASSERT_TRUE(pasteChord(chord.get(), 7));
    EXPECT_EQ(program()->chordCount(), 8);
    EXPECT_EQ(notes(7), (std::vector<int>{62, 65, 69}));
    EXPECT_EQ(name(7), "Dm");
    EXPECT_FALSE(toggleChordNote(chord.get(), 8, 60));
}

TEST_F(ChordEdits, TransposeRootAndClearExchangeTheChord) {
    ASSERT_TRUE(transposeChord(chord.get(), 0, 12));
    EXPECT_EQ(notes(0), (std::vector<int>{72, 76, 79}));
    // 79 + 50 would be 129, so the top note is held at 127. Transposing by -50 would then give 77
    // instead of 79; undo restores the real chord.
    ASSERT_TRUE(transposeChord(chord.get(), 0, 50));
    EXPECT_EQ(notes(0), (std::vector<int>{122, 126, 127}));
    project->undo();
    // The root goes from 0 to 3, so the notes move up three semitones: 72, 76, 79 become 75, 79,
    // 82.
    ASSERT_TRUE(setChordRoot(chord.get(), 0, 3));
    EXPECT_EQ(notes(0), (std::vector<int>{75, 79, 82}));
    EXPECT_EQ(name(0), "D#");
    ASSERT_TRUE(clearChord(chord.get(), 0));
    EXPECT_TRUE(notes(0).empty());
    EXPECT_EQ(std::string(project->undoName().text()), "Clear");
    project->undo();
    EXPECT_EQ(name(0), "D#");
}

TEST_F(ChordEdits, ASoundingChordEditedHandsItsNotesToTheNewChord) {
    chord->power = 1;
    Recorder out;
    chord->routeEvent(0, packMidi(0x90, 36, 90), &out);
    ASSERT_EQ(out.sent.size(), 3u);
    ASSERT_TRUE(toggleChordNote(chord.get(), 0, 70));
    // The edit put another object in the list, and the sounding chord must now be that one, so
    // that the release below finds the notes to end.
    EXPECT_EQ(chord->selectedPad(), program()->chordAt(0));
    out.sent.clear();
    chord->routeEvent(5, packMidi(0x80, 36, 0), &out);
    // The notes that sounded end; Bb never started.
    EXPECT_EQ(out.sent, (std::vector<Note>{{5, packMidi(0x80, 60, 0)}, {5, packMidi(0x80, 64, 0)},
                                          {5, packMidi(0x80, 67, 0)}}));
    // A program that leaves while its chord sounds takes it out of reach;
    // its notes end at the next pass.
    chord->routeEvent(6, packMidi(0x90, 37, 90), &out);
    ASSERT_NE(chord->selectedPad(), nullptr);
    // With no selected pad left, it is drainPads that ends the notes, at time 0 and just once: the
    // second pass sends nothing.
    ASSERT_TRUE(deleteChordProgram(chord.get()));
    EXPECT_EQ(chord->selectedPad(), nullptr);
    out.sent.clear();
    chord->drainPads(&out);
    EXPECT_EQ(out.sent, (std::vector<Note>{{0, packMidi(0x80, 62, 0)}, {0, packMidi(0x80, 65, 0)},
                                          {0, packMidi(0x80, 69, 0)}}));
    out.sent.clear();
    chord->drainPads(&out);
    EXPECT_TRUE(out.sent.empty());
}

TEST_F(ChordEdits, AChordSetOpenedElsewhereAddsOneProgramAndUndoRemovesIt) {
    toggleChordNote(chord.get(), 3, 64);
    ASSERT_EQ(program()->chordCount(), 4);
    program()->setName("four");
    const std::string path = testTempDir() + "four.qvh";
    // saveChordSet gives 0 on success and 1 when the file cannot be written; loadChordSet gives 1
    // for the set opened here and -1 for a missing file. saveSet and loadSet report success as
    // true.
    ASSERT_EQ(saveChordSet(chord.get(), CStr(path.c_str())), 0);
    EXPECT_TRUE(chord->saveSet(CStr(path.c_str())));

    // Both CChord objects use the same project and so the same undo list, which is how
    // project->undo() takes the program out of this one.
    CChord other(project.get());
    other.createPorts();
    ASSERT_EQ(loadChordSet(&other, CStr(path.c_str())), 1);
    ASSERT_EQ(other.programs.count, 2);
    EXPECT_EQ(other.currentProgramIndex, 1);
    CChordProgram* p = other.currentChordProgram();
    EXPECT_EQ(std::string(p->getName().text()), "four");
    ASSERT_EQ(p->chordCount(), 4);
    EXPECT_EQ(std::string(p->chordAt(0)->chordName.text()), "C");
    EXPECT_EQ(std::string(project->undoName().text()), "Open");
    project->undo();
    EXPECT_EQ(other.programs.count, 1);
    EXPECT_EQ(other.currentProgramIndex, 0);
    EXPECT_TRUE(other.loadSet(CStr(path.c_str())));
    EXPECT_EQ(loadChordSet(&other, CStr((testTempDir() + "none.qvh").c_str())), -1);
    const std::string bad = testTempDir() + "missing-folder/x.qvh";
    EXPECT_EQ(saveChordSet(chord.get(), CStr(bad.c_str())), 1);
    EXPECT_FALSE(fileExists(CStr(bad.c_str())));
}

TEST_F(ChordEdits, TheProgramListNeverEndsEmpty) {
    ASSERT_TRUE(addChordProgram(chord.get()));
    EXPECT_EQ(chord->currentProgramIndex, 1);
    EXPECT_EQ(program()->chordCount(), 0);
    ASSERT_TRUE(deleteChordProgram(chord.get()));
    // One program is left at this point, so deleting it must leave a program named "program" at
    // index 0 and not an empty list.
    ASSERT_TRUE(deleteChordProgram(chord.get()));
    ASSERT_EQ(chord->programs.count, 1);
    EXPECT_EQ(chord->currentProgramIndex, 0);
    EXPECT_EQ(std::string(program()->getName().text()), "program");
}
