/*
 * Names a chord by reducing its notes to a sorted set of distinct pitch classes and looking that
 * set up in a table. The table rows go through the same reduction, so octaves, doublings and the
 * order of the notes make no difference. The first matching entry wins, which makes the order of
 * insertion part of the result; for some types the key decides as well. nameChord writes the entry
 * found to the pad, or falls back to plain note names.
 */
#include "chord_table.h"

#include "chord_pad.h"
#include "engine/midi_message.h"

namespace {
// The remainder of a negative number is negative in C++, so 12 is added back: -1 gives -1, then
// 11.
inline int32_t pitchClass(int32_t note) { return ((note % 12) + 12) % 12; }

struct TypeRow {
    const char* suffix;
    int32_t kind;
    int32_t intervals[4];
    int size;
};

// In the order the constructor adds them for each root; the last two come
// in a second pass, after every other type of every root.
const TypeRow kTypes[20] = {
    {"", 0, {0, 4, 7}, 3},          {"7", 2, {0, 4, 7, 10}, 4},    {"m", 1, {0, 3, 7}, 3},
    {"6", 4, {0, 4, 7, 9}, 4},      {"M7", 5, {0, 4, 7, 11}, 4},   {"M7b5", 6, {0, 4, 6, 11}, 4},
    {"sus4", 7, {0, 5, 7}, 3},      {"sus2", 8, {0, 2, 7}, 3},     {"7sus4", 9, {0, 5, 7, 10}, 4},
    {"7b5", 10, {0, 4, 6, 10}, 4},  {"M7sus4", 11, {0, 5, 7, 11}, 4}, {"m7b5", 16, {0, 3, 6, 10}, 4},
    {"mM7", 13, {0, 3, 7, 11}, 4},  {"dim", 14, {0, 3, 6}, 3},     {"dimM7", 15, {0, 3, 6, 11}, 4},
    {"aug", 17, {0, 4, 8}, 3},      {"7aug", 18, {0, 4, 8, 10}, 4}, {"M7aug", 19, {0, 4, 8, 11}, 4},
    {"m7", 3, {0, 3, 7, 10}, 4},    {"m6", 12, {0, 3, 7, 9}, 4},
};

// The types that share their notes with another type on another root
// count only on the key.
bool needsKey(int size, int32_t kind) {
    // C6 and Am7 are both {0, 4, 7, 9}. With A as the key the C6 entry is passed over and the
    // search goes on to Am7.
    return size == 3 ? (kind == 7 || kind == 8) : (size == 4 && (kind == 4 || kind == 16));
}
}  // namespace

CStr chordRootName(int32_t pitchClass) {
    static const char* const kNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    return pitchClass >= 0 && pitchClass < 12 ? CStr(kNames[pitchClass]) : CStr("?");
}

CChordTable::CChordTable() : notes(128) {
    // Six triad types make 72 entries and fourteen tetrads 168, so neither list outgrows the 256
    // places reserved.
    for (std::vector<CChordEntry>& e : entries) e.reserve(kMaxEntries / 2);
    // m7 and m6 match on any key, so they must come last: in a single pass F#m7 (root 6) would
    // hide A6 (root 9) even with A as the key.
    for (int pass = 0; pass < 2; pass++) {
        for (int32_t root = 0; root < 12; root++) {
            for (int t = pass == 0 ? 0 : 18; t < (pass == 0 ? 18 : 20); t++) {
                const TypeRow& r = kTypes[t];
                const int32_t* iv = r.intervals;
                if (r.size == 3) addTriad(r.suffix, r.kind, root, root + iv[0], root + iv[1], root + iv[2]);
                else addTetrad(r.suffix, r.kind, root, root + iv[0], root + iv[1], root + iv[2], root + iv[3]);
            }
        }
    }
}

CChordTable::~CChordTable() { clearEntries(); }

void CChordTable::clearEntries() {
    for (std::vector<CChordEntry>& e : entries) e.clear();
}

void CChordTable::addTriad(const CStr& suffix, int32_t kind, int32_t root, int32_t n1, int32_t n2, int32_t n3) {
    const int32_t ns[3] = {n1, n2, n3};
    add(suffix, kind, root, ns, 3);
}

void CChordTable::addTetrad(const CStr& suffix, int32_t kind, int32_t root, int32_t n1, int32_t n2, int32_t n3,
                            int32_t n4) {
    const int32_t ns[4] = {n1, n2, n3, n4};
    add(suffix, kind, root, ns, 4);
}

void CChordTable::add(const CStr& suffix, int32_t kind, int32_t root, const int32_t* ns, int n) {
    CIntArray pcs(6);
    for (int i = 0; i < n; i++) pcs.insertSorted(pitchClass(ns[i]));
    if (pcs.count < 3) return;
    std::vector<CChordEntry>& list = entries[pcs.count - 3];
    if (static_cast<int>(list.size()) >= kMaxEntries) return;
    CChordEntry e{};
    e.root = root;
    e.kind = kind;
    // Sorting loses the root's place, so the entry stores the root apart: B7 is 11, 15, 18, 21 and
    // is kept as 3, 6, 9, 11.
    for (int32_t i = 0; i < pcs.count; i++) e.notes[i] = pcs[i];
    e.entryName = chordRootName(root) + suffix;
    e.suffix = suffix;
    list.push_back(e);
}

const CChordEntry* CChordTable::find(const CIntArray& ns, int32_t key) const {
    CIntArray pcs(6);
    for (int32_t i = 0; i < ns.count; i++) pcs.insertSorted(pitchClass(ns[i]));
    // Fewer than three would index before the first list; five or six reach lists the constructor
    // leaves empty.
    if (pcs.count < 3 || pcs.count > 6) return nullptr;
    for (const CChordEntry& e : entries[pcs.count - 3]) {
        bool same = true;
        for (int32_t i = 0; i < pcs.count && same; i++) same = e.notes[i] == pcs[i];
        if (!same) continue;
        if (needsKey(pcs.count, e.kind) && e.root != key) continue;
        return &e;
    }
    return nullptr;
}

void nameChord(CChordPad* pad) {
    // Built once: naming runs on the GUI thread only, and the table never
    // changes after construction.
    static const CChordTable table;
    CIntArray sorted(128);
    for (int32_t i = 0; i < pad->notes.count; i++) sorted.insertSorted(pad->notes[i]);
    // The pad's first stored note suggests the root, whether or not it is the lowest.
    int32_t key = pad->notes.count > 0 ? pitchClass(pad->notes[0]) : 0;
    const CChordEntry* e = table.find(sorted, key);
    if (e) {
        pad->chordName = e->entryName;
        pad->root = e->root;
        pad->suffix = e->suffix;
        return;
    }
    pad->root = -1;
    pad->suffix = "";
    if (pad->notes.count == 0) {
        pad->chordName = "";
        return;
    }
    CStr text = noteName(pad->notes[0], true);
    if (pad->notes.count > 1) text = text + ", " + noteName(pad->notes[1], true);
    if (pad->notes.count > 2) text = text + "...";
    pad->chordName = text;
}
