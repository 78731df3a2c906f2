#pragma once
// The synthesizer's wave tables: 65,536 entries each, entry i standing for
// the phase i / 65536 of one cycle. The oscillators read the sine table, the
// LFOs any of the four.

constexpr int kSynthTableSize = 65536;
constexpr int kSynthTableMask = kSynthTableSize - 1;

struct CSynthTables {
    double sine[kSynthTableSize];      // sin(2 pi i / N)
    double triangle[kSynthTableSize];  // 0, +1 at a quarter, -1 at three quarters
    double square[kSynthTableSize];    // +1 for the first half, -1 for the second
    double saw[kSynthTableSize];       // 0 rising to 1, then -1 rising to 0
    float sineFloat[kSynthTableSize];  // the sine table at the oscillators' width
};

// Builds the tables once per process (thread-safe; every sound constructor
// calls it, so the audio thread never builds them) and returns them.
const CSynthTables& initSynthTables();
