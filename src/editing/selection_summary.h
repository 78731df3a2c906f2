#pragma once
// What the selected events of a part have in common, for the object bar:
// the scan, and the chord the overlapping selected notes make.

#include <cstdint>

#include "framework/base/str.h"

class CAudioFile;
class CPart;

struct CSelectionSummary {
    int32_t coarse;      // of the last selected audio event
    float fine;
    int32_t length;      // common length; 0 when they differ; -1 with an audio event in Normal mode
    int32_t key;         // common key of the note-ons; -1 when they differ
    int32_t velocity;    // of the last selected note-on
    int32_t program;     // of the last selected program change
    int32_t pitchBend;   // -8192..8191 of the last selected bend; -16384 none
    int32_t controllerValue;
    int32_t controllerNumber;  // common number of the control changes; -1 when they differ
    int32_t audioMode;   // common stretch mode; -1 when they differ
    int32_t direction;   // common reverse flag; -1 when they differ
    int32_t fadeIn;      // common fade-in in whole ms; -1 when they differ
    int32_t fadeOut;
    int32_t volume;      // common gain in percent; -1 when they differ
    int32_t count;       // events summarised
    CAudioFile* sample;  // common sample, null when they differ
};

// Up to five overlapping selected notes, for chord detection.
struct CCollectedNote {
    int32_t tick;
    uint32_t message;
    int32_t length;
};
struct CCollectedNotes {
    static constexpr int kMax = 5;
    CCollectedNote notes[kMax];
    int32_t count;
};

// Sets every field to its initial value (-2 "none" for most, -16384 for
// the bend, 0 for the counts and values).
void resetSelectionSummary(CSelectionSummary* summary);
// Resets, then scans the selected events of the part's main list. notes
// may be null.
void summarizeSelection(CPart* part, CSelectionSummary* summary, CCollectedNotes* notes);
// The Fine box's hundredths of a semitone for a fine transpose: floored,
// but a value a box wrote (hundredths x 0.01 as a float, often a hair
// below the hundredth: 0.29 is 0.28999999) reads back as it was typed.
int32_t fineHundredths(float fine);
// True when the bar shows "Chord" rather than "Note": three or four
// selected events, all of them collected notes.
bool showsChord(const CSelectionSummary& summary, const CCollectedNotes& notes);
// Sorts the collected notes by key (exchanging only their messages, as the
// detection does) and names their chord ("C", "Am7"), or "".
CStr detectChordName(CCollectedNotes* notes);
