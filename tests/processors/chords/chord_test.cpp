/*
 * Follows a CChord from incoming MIDI or a pad press to the notes it sends, and checks its lights
 * and its saved form. routeEvent turns notes from 36 upwards into chords and sends them at once,
 * while padNoteOn and padNoteOff queue into padBuffer until drainPads runs. Both ways end in the
 * Recorder, where order, time and velocity are compared. One chord sounds at a time, reachable
 * through selectedPad, so results depend on what was played before.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../processor_fixture.h"
#include "chord_recorder.h"
#include "engine/midi_message.h"
#include "framework/base/block_stream.h"
#include "framework/base/mem_stream.h"
#include "processors/chords/chord.h"
#include "processors/chords/chord_table.h"

using proctest::Note;

namespace {

using Recorder = CChordRecorder;

// With v = 0 this is still a different message from off: a cut sends the first, a release the
// second.
Note on(double t, int note, int v = 100) { return Note{t, packMidi(0x90, note, v)}; }
Note off(double t, int note) { return Note{t, packMidi(0x80, note, 0)}; }

// Puts C, Dm and Em on pads 0 to 2. The chord is handed to the project's child list and is not
// deleted here.
class ChordTest : public ::testing::Test {
protected:
    void SetUp() override {
        project.reset(proctest::newTickProject());
        chord = new CChord(project.get());
        chord->createPorts();
        project->children.add(chord);
        for (std::vector<int> notes : {std::vector<int>{48, 52, 55}, {50, 53, 57}, {52, 55, 59}}) {
            CChordPad* pad = new CChordPad;
            for (int n : notes) pad->notes.append(n);
            nameChord(pad);
            chord->currentChordProgram()->addChord(pad);
        }
    }
    std::unique_ptr<CProject> project;
    CChord* chord = nullptr;
    Recorder out;
};

TEST_F(ChordTest, PadIIsNoteThirtySixPlusIAtVelocityHundred) {
    // Power stays 0 in this test: routeEvent plays regardless, while padNoteOn needs it on.
    EXPECT_EQ(chord->power, 0);
    EXPECT_EQ(chord->midiInputs.count + chord->midiOutputs.count + chord->outputChannels.count, 0);
    EXPECT_EQ(chord->chordForNote(36), chord->currentChordProgram()->chordAt(0));
    EXPECT_EQ(chord->chordForNote(35), nullptr);
    // With three chords, 38 plays chord 2 (at 100 whatever was played) and
    // 39 is dropped.
    chord->routeEvent(7, packMidi(0x90, 38, 20), &out);
    chord->routeEvent(8, packMidi(0x90, 39, 90), &out);
    chord->routeEvent(9, packMidi(0x80, 39, 0), &out);
    chord->routeEvent(9, packMidi(0xB0, 7, 90), &out);  // other events are dropped too
    EXPECT_EQ(out.sent, (std::vector<Note>{on(7, 52), on(7, 55), on(7, 59)}));
    CChordPad* c2 = chord->currentChordProgram()->chordAt(2);
    EXPECT_EQ(chord->selectedPad(), c2);
    EXPECT_FLOAT_EQ(c2->level.load(), 1.0f);
    out.sent.clear();
    chord->routeEvent(20, packMidi(0x90, 38, 0), &out);  // velocity 0 is a release
    EXPECT_EQ(out.sent, (std::vector<Note>{off(20, 52), off(20, 55), off(20, 59)}));
    EXPECT_EQ(chord->selectedPad(), nullptr);
    EXPECT_EQ(c2->sounding.count, 0);
}

// The cuts carry the same time as the new notes and must come first: chords 0 and 2 share 52 and
// 55, and a cut sent afterwards would silence the new chord.
TEST_F(ChordTest, ANewChordCutsTheOldOne) {
    chord->routeEvent(0, packMidi(0x90, 36, 90), &out);
    chord->routeEvent(5, packMidi(0x90, 37, 90), &out);
    EXPECT_EQ(out.sent, (std::vector<Note>{on(0, 48), on(0, 52), on(0, 55), on(5, 48, 0), on(5, 52, 0),
                                           on(5, 55, 0), on(5, 50), on(5, 53), on(5, 57)}));
    out.sent.clear();
    // Releasing pad 0 now sends nothing: its notes were already cut.
    chord->routeEvent(6, packMidi(0x80, 36, 0), &out);
    EXPECT_TRUE(out.sent.empty());
    EXPECT_EQ(chord->selectedPad(), chord->currentChordProgram()->chordAt(1));
    // A chord without notes still cuts and becomes the playing chord.
    CChordPad* empty = new CChordPad;
    chord->currentChordProgram()->addChord(empty);
    // Note 39 now reaches a chord, the fourth, which was just added.
    chord->routeEvent(7, packMidi(0x90, 39, 90), &out);
    EXPECT_EQ(out.sent, (std::vector<Note>{on(7, 50, 0), on(7, 53, 0), on(7, 57, 0)}));
    EXPECT_EQ(chord->selectedPad(), empty);
}

TEST_F(ChordTest, PadsPlayOnlyWhileOnAndDrainOnTheAudioSide) {
    // Power is off, so the press is not even queued.
    chord->padNoteOn(0);
    EXPECT_TRUE(chord->padBuffer.empty());
    chord->setPower(1);
    chord->padNoteOn(1);
    chord->padNoteOn(3);  // no chord 3
    chord->padNoteOff(1);
    chord->drainPads(&out);
    EXPECT_EQ(out.sent, (std::vector<Note>{on(0, 50), on(0, 53), on(0, 57), off(0, 50), off(0, 53), off(0, 57)}));
    EXPECT_TRUE(chord->padBuffer.empty());
    // There is one program, so index 4 selects none; presses queue nothing and lookups give null.
    chord->currentProgramIndex = 4;  // no current program
    chord->padNoteOn(0);
    EXPECT_TRUE(chord->padBuffer.empty());
    EXPECT_EQ(chord->chordForNote(36), nullptr);
}

TEST_F(ChordTest, IdleLowersThePadLights) {
    CChordPad* c0 = chord->currentChordProgram()->chordAt(0);
    c0->level = 1.0f;
    chord->idle();
    EXPECT_NEAR(c0->level.load(), 0.85f, 1e-6f);
    // One step is 0.15, so eleven would lead to -0.65; the level has to stop at exactly 0.
    for (int i = 0; i < 10; i++) chord->idle();
    EXPECT_EQ(c0->level.load(), 0.0f);
}

TEST_F(ChordTest, SaveAndLoadKeepProgramsAndSettings) {
    chord->setPower(1);
    chord->keyMap = 1;
    chord->editMode = 0;
    chord->scrollX = 123;
    CChordProgram* second = new CChordProgram;
    second->setName("B part");
    chord->programs.add(second);
    chord->currentProgramIndex = 1;
    CMemStream m;
    chord->save(&m);
    m.seek(0, 0);
    std::vector<std::string> names;
    CBlockReader r(&m);
    while (r.next()) {
        names.push_back(r.name.text());
        r.skip();
    }
    // progi comes before the prog blocks, so a loader going through them in order reads index 1
    // before either program and cannot check it against the list at that point.
    EXPECT_EQ(names, (std::vector<std::string>{"enabled", "keyMap", "editMode", "progi", "prog", "prog", "scrollx"}));

    CChord loaded(project.get());
    m.seek(0, 0);
    loaded.load(&m, m.size);
    EXPECT_EQ(loaded.power, 1);
    EXPECT_EQ(loaded.keyMap, 1);
    EXPECT_EQ(loaded.editMode, 0);
    EXPECT_EQ(loaded.scrollX, 123);
    EXPECT_EQ(loaded.currentProgramIndex, 1);
    ASSERT_EQ(loaded.programs.count, 2);
    CChordProgram* p0 = static_cast<CChordProgram*>(loaded.programs.getAt(0));
    ASSERT_EQ(p0->chordCount(), 3);
    EXPECT_EQ(p0->chordAt(1)->chordName, "Dm");  // recomputed, not stored
    EXPECT_EQ(static_cast<CChordProgram*>(loaded.programs.getAt(1))->getName(), "B part");
    // Saving the loaded copy and comparing bytes also covers what the checks above leave out, such
    // as the notes themselves.
    CMemStream again;
    loaded.save(&again);
    ASSERT_EQ(again.size, m.size);
    EXPECT_EQ(0, memcmp(again.buffer, m.buffer, static_cast<size_t>(m.size)));
}

}  // namespace
