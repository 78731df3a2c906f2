#pragma once
// A chord of a chord program: its notes, the notes it has started, and the
// name the chord table gives it. Chord i of the current program is pad i,
// played by MIDI note 36 + i.

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"
#include "int_array.h"

constexpr int32_t kChordNotes = 16;

class CChordPad : public CBase {
public:
    CChordPad();

    int32_t root;        // pitch class of the recognised chord, -1 none
    CIntArray notes;     // MIDI notes, at most 16
    CIntArray sounding;  // started and not yet released (audio thread)
    CStr chordName;      // "Cm7", or note names when not recognised
    CStr suffix;         // "m7", "" when not recognised
    // The pad light 0..1: set to 1 on the audio thread when triggered,
    // lowered by the GUI idle.
    std::atomic<float> level;
};

// A named, ordered list of chords; owns them.
class CChordProgram : public CBase {
public:
    CChordProgram();
    ~CChordProgram() override;
    CChordProgram(const CChordProgram&) = delete;
    CChordProgram& operator=(const CChordProgram&) = delete;

    int32_t chordCount() const { return chords.count; }
    CChordPad* chordAt(int32_t i) const { return static_cast<CChordPad*>(chords.getAt(i)); }
    void addChord(CChordPad* pad) { chords.add(pad); }

    CList chords;
};
