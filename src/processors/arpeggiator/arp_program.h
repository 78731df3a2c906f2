#pragma once
// An arpeggiator program: the held notes of the figure and the settings of
// its steps (length, swing, gate, velocity steps, octaves, randomness).
// Notes are stored as (note - 60, velocity).

#include <cstdint>

#include "arp_random.h"
#include "framework/base/base_object.h"

constexpr int kArpMaxHeld = 32;
constexpr int kArpVeloSteps = 128;
constexpr int kArpSavedVeloSteps = 16;
constexpr int kArpModes = 9;
constexpr int kArpSequence = 128;

enum CArpMode : int32_t {
    kArpAsPlayed = 0,
    kArpUp = 1,
    kArpDown = 2,
    kArpUpDown = 3,
    kArpUpAndDown = 4,
    kArpDownUp = 5,
    kArpDownAndUp = 6,
    kArpChord = 7,
    kArpRandomMode = 8,
};

class CArpProgram;

// One held chord being arpeggiated.
struct CArpChordSlot {
    int32_t channel;
    bool active;
    double position;  // ticks to the next step, from the current sub-block's start
    double swing;     // in force; re-read after every second step
    int32_t length;   // entries in sequence
    int32_t index;    // next entry to play
    int32_t parity;   // alternates every step: the long or short swing step
    int32_t stepIndex;
    int32_t octaveOffset;   // semitones
    int32_t octaveCounter;  // notes (Chord mode: steps) since the last octave change
    CArpProgram* program;   // current when the chord started
    int32_t sequence[kArpSequence][2];  // one cycle, (note - 60, velocity)
};

class CArpProgram : public CBase {
public:
    CArpProgram();

    // Stores (note - 60, velocity): in pitch order when sorted (before the
    // first held note that is not lower), else at the end. Nothing once 32
    // notes are held.
    void addNote(int32_t note, int32_t velocity);
    // Removes the first pair of that note.
    void removeNote(int32_t note);
    bool hasNote(int32_t note) const;
    // Stores the mode and whether notes are kept sorted; "Random" reseeds.
    void setMode(int32_t m);
    // In ticks; two thirds of it with triplets (float arithmetic).
    float stepLengthTicks() const;
    // Rebuilds the slot's sequence and length from the held notes.
    void buildSequence(CArpChordSlot* slot, const CArpRandom& random) const;

    int32_t heldNotes[kArpMaxHeld][2];
    bool sorted;
    int32_t mode;
    float swing;
    float veloSteps[kArpVeloSteps];
    int32_t stepCount;   // 1..16
    float stepLength;    // ticks
    int32_t triplets;
    int32_t heldCount;
    float randomLength;
    float randomVelocity;
    int32_t keysDown;  // while latched; 0 or less: none down
    int32_t octaves;   // 1..5
    float gate;
    float probability;
};
