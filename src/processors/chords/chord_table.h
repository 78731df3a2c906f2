#pragma once
// The chord table: 20 chord types on each of the 12 roots, and the naming
// of a set of notes. Recognition works on pitch classes; a key (the root
// the caller suggests) settles the types whose notes another type shares
// on another root (C6 / Am7, Cm7b5 / D#m6, Csus4 / Fsus2).

#include <cstdint>
#include <vector>

#include "framework/base/str.h"
#include "int_array.h"

class CChordPad;

struct CChordEntry {
    int32_t root;   // pitch class 0..11
    int32_t kind;   // the type code
    int32_t notes[6];  // pitch classes ascending; 3 or 4 used
    CStr entryName;    // root name + suffix: "Cm7", "F#sus4"
    CStr suffix;

    CStr getName() const { return entryName; }
    CStr getSuffix() const { return suffix; }
};

class CChordTable {
public:
    static constexpr int kMaxEntries = 512;

    CChordTable();
    ~CChordTable();
    CChordTable(const CChordTable&) = delete;
    CChordTable& operator=(const CChordTable&) = delete;

    void clearEntries();
    void addTriad(const CStr& suffix, int32_t kind, int32_t root, int32_t n1, int32_t n2, int32_t n3);
    void addTetrad(const CStr& suffix, int32_t kind, int32_t root, int32_t n1, int32_t n2, int32_t n3,
                   int32_t n4);
    // The first entry whose pitch classes are those of the notes; sus4,
    // sus2, 6 and m7b5 only on the key's root. Null when none.
    const CChordEntry* find(const CIntArray& notes, int32_t key) const;

    // Entries of three, four, five and six pitch classes (only the first
    // two are filled), in the order of the search.
    const std::vector<CChordEntry>& entriesOfSize(int size) const { return entries[size - 3]; }

    CIntArray notes;  // the notes a caller wants named, capacity 128

private:
    void add(const CStr& suffix, int32_t kind, int32_t root, const int32_t* ns, int n);
    std::vector<CChordEntry> entries[4];
};

// "C" .. "B" for 0..11, else "?".
CStr chordRootName(int32_t pitchClass);
// Sets the pad's chordName, root and suffix from its notes.
void nameChord(CChordPad* pad);
