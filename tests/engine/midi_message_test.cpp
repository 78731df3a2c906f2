/*
 * Checks how short MIDI messages are packed into one 32-bit word and read back, and how note
 * numbers turn into names and names into numbers. The cases call free functions that share no
 * state, so the tests can run in any order.
 */
#include <gtest/gtest.h>

#include "engine/midi_message.h"

namespace {

TEST(MidiMessage, FieldsOfAPackedMessage) {
    uint32_t m = packMidi(0x93, 60, 100);
    // Status sits in the low byte, data1 above it and data2 on top: 100 is 0x64, 60 is 0x3C,
    // giving 0x643C93.
    EXPECT_EQ(m, 0x643C93u);
    EXPECT_EQ(midiStatus(m), 0x90);
    EXPECT_EQ(midiChannel(m), 3);
    EXPECT_EQ(midiData1(m), 60);
    EXPECT_EQ(midiData2(m), 100);
    // data1 is taken modulo 2^24: its high bits run into data2 and beyond.
    EXPECT_EQ(packMidi(0xB0, 0x1FF, 0), 0x1FFB0u);
}

TEST(MidiMessage, NoteOnAndOffIncludeVelocityZero) {
    struct Case { uint32_t message; bool on, off; } cases[] = {
        {packMidi(0x90, 60, 64), true, false},
        {packMidi(0x90, 60, 0), false, true},
        {packMidi(0x80, 60, 64), false, true},
        {packMidi(0x8F, 60, 0), false, true},
        {packMidi(0x9F, 127, 1), true, false},
        {packMidi(0xB0, 7, 100), false, false},
        {packMidi(0xA0, 60, 0), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isNoteOn(c.message), c.on) << std::hex << c.message;
        EXPECT_EQ(isNoteOff(c.message), c.off) << std::hex << c.message;
    }
}

TEST(NoteName, SixtyIsC3) {
    // The octave is note / 12 - 2, cut toward zero: 60 gives 3, and -13 gives -1 - 2 = -3.
    // Negative notes keep the octave but get no letter.
    struct Case { int note; bool octave; const char* name; } cases[] = {
        {60, true, "C3"}, {0, true, "C-2"}, {127, true, "G8"}, {61, false, "C#"},
        {61, true, "C#3"}, {11, true, "B-2"}, {12, true, "C-1"}, {69, true, "A3"},
        {-1, true, "-2"}, {-13, true, "-3"}, {-1, false, ""},
        // A negative multiple of 12 is no C either.
        {-12, true, "-3"}, {-24, false, ""}, {-120, true, "-12"},
    };
    for (const Case& c : cases) EXPECT_STREQ(noteName(c.note, c.octave).text(), c.name) << c.note;
}

TEST(NoteFromName, MatchesUpperCasedNamesOnly) {
    // Lower case matches too. G#8 would be 128, one past the highest note, so it yields -1 like
    // flats and H.
    struct Case { const char* name; int note; } cases[] = {
        {"c#3", 61}, {"C3", 60}, {"H3", -1}, {"C-2", 0}, {"g8", 127}, {"G#8", -1},
        {"Db3", -1}, {"", -1}, {"C 3", -1}, {"a3", 69}, {"b-2", 11},
    };
    for (const Case& c : cases) EXPECT_EQ(noteFromName(CStr(c.name)), c.note) << c.name;
    for (int note = 0; note < 128; ++note) EXPECT_EQ(noteFromName(noteName(note, true)), note);
}

}  // namespace
