#pragma once
// The packed short MIDI message (status | data1 << 8 | data2 << 16) and
// note names. Note 60 is "C3": octave = note / 12 - 2.

#include <cstdint>

#include "framework/base/str.h"

inline int midiStatus(uint32_t message) { return static_cast<int>(message & 0xF0); }
inline int midiChannel(uint32_t message) { return static_cast<int>(message & 0x0F); }
inline int midiData1(uint32_t message) { return static_cast<int>((message >> 8) & 0xFF); }
inline int midiData2(uint32_t message) { return static_cast<int>((message >> 16) & 0xFF); }
inline bool isNoteOn(uint32_t message) { return midiStatus(message) == 0x90 && midiData2(message) > 0; }
inline bool isNoteOff(uint32_t message) {
    return midiStatus(message) == 0x80 || (midiStatus(message) == 0x90 && midiData2(message) == 0);
}
// The status byte carries the channel; data1 wraps modulo 2^24.
inline uint32_t packMidi(int status, int data1, int data2) {
    return static_cast<uint32_t>(status) + (static_cast<uint32_t>(data1) << 8) +
           (static_cast<uint32_t>(data2) << 16);
}

// "C#" for 61; with the octave "C#3". A negative note has no name part.
CStr noteName(int note, bool withOctave);
// The note 0..127 whose name with octave matches case-insensitively, else -1.
int noteFromName(const CStr& name);
