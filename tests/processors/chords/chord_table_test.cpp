/*
 * Covers chord recognition from the bottom up: the fixed-capacity note array, the table of known
 * chords, the search in it and the naming of a pad. Notes collected in a CIntArray are matched by
 * pitch class, with a key to choose between chords that share all their notes. nameChord takes
 * that key from the pad itself and falls back to listing notes when nothing matches. Small helpers
 * turn both results into strings to compare.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "processors/chords/chord_pad.h"
#include "processors/chords/chord_table.h"
#include "processors/chords/int_array.h"

namespace {

// With capacity 4 the fifth value, 7, is dropped. insertSorted also skips repeats, so 9, 1, 5 and
// 3 fill the second array before 7 arrives. clear gives up the capacity too, and later additions
// do nothing.
TEST(IntArray, AppendStopsWhenFullAndInsertSortedKeepsOneOfEach) {
    CIntArray a(4);
    for (int v : {5, 1, 9, 3, 7}) a.append(v);
    EXPECT_EQ(a.count, 4);
    EXPECT_EQ(a[3], 3);
    CIntArray s(4);
    for (int v : {9, 1, 5, 1, 9, 3, 7}) s.insertSorted(v);
    ASSERT_EQ(s.count, 4);
    EXPECT_EQ(std::vector<int>(s.data, s.data + s.count), (std::vector<int>{1, 3, 5, 9}));
    s.clear();
    EXPECT_EQ(s.capacity, 0);
    s.insertSorted(1);
    s.append(1);
    EXPECT_EQ(s.count, 0);
}

TEST(ChordTable, TwentyTypesOnTwelveRootsInSearchOrder) {
    CChordTable t;
    const char* roots[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};
    std::vector<std::string> three, four;
    for (const char* r : roots) {
        for (const char* sfx : {"", "m", "sus4", "sus2", "dim", "aug"}) three.push_back(std::string(r) + sfx);
        for (const char* sfx : {"7", "6", "M7", "M7b5", "7sus4", "7b5", "M7sus4", "m7b5", "mM7", "dimM7", "7aug",
                                "M7aug"})
            four.push_back(std::string(r) + sfx);
    }
    // m7 and m6 come after the other types of all twelve roots, so the four-note list has 12 * 12
    // + 12 * 2 = 168 entries and ends with Bm6.
    for (const char* r : roots) {
        four.push_back(std::string(r) + "m7");
        four.push_back(std::string(r) + "m6");
    }
    auto names = [](const std::vector<CChordEntry>& es) {
        std::vector<std::string> out;
        for (const CChordEntry& e : es) out.push_back(e.getName().text());
        return out;
    };
    EXPECT_EQ(names(t.entriesOfSize(3)), three);
    EXPECT_EQ(names(t.entriesOfSize(4)), four);
    EXPECT_TRUE(t.entriesOfSize(5).empty());
    EXPECT_TRUE(t.entriesOfSize(6).empty());

    // Codes, roots and pitch classes of a few entries.
    const CChordEntry& fsus4 = t.entriesOfSize(3)[5 * 6 + 2];
    // Six types per root: F is root 5 and sus4 its third type. The notes F, A# and C are 5, 10 and
    // 0, stored sorted. kind is a code of its own, not the position.
    EXPECT_EQ(fsus4.root, 5);
    EXPECT_EQ(fsus4.kind, 7);
    EXPECT_EQ(fsus4.getSuffix(), "sus4");
    EXPECT_EQ(std::vector<int>(fsus4.notes, fsus4.notes + 3), (std::vector<int>{0, 5, 10}));
    const CChordEntry& bm6 = t.entriesOfSize(4).back();
    EXPECT_EQ(bm6.getName(), "Bm6");
    EXPECT_EQ(bm6.kind, 12);
    EXPECT_EQ(std::vector<int>(bm6.notes, bm6.notes + 4), (std::vector<int>{2, 6, 8, 11}));
    EXPECT_EQ(t.entriesOfSize(4)[7].kind, 16);  // m7b5
    EXPECT_EQ(chordRootName(12), "?");
    EXPECT_EQ(chordRootName(-1), "?");
}

std::string find(const CChordTable& t, std::vector<int> notes, int key) {
    CIntArray a(128);
    for (int n : notes) a.insertSorted(n);
    const CChordEntry* e = t.find(a, key);
    return e ? e->getName().text() : "-";
}

// C E G A is C6 with key 0 and Am7 with key 9, but also with key 4, the root of neither. C F G has
// no answer for key 7. The chord -12, -8, -5 needs a remainder that wraps upwards, since -8 % 12
// is -8 in C++, not 4.
TEST(ChordTable, FindSettlesSharedNotesByTheKey) {
    CChordTable t;
    struct Case { std::vector<int> notes; int key; const char* name; } cases[] = {
        {{60, 64, 67, 69}, 0, "C6"},     {{60, 64, 67, 69}, 9, "Am7"},   {{60, 64, 67, 69}, 4, "Am7"},
        {{60, 63, 66, 70}, 0, "Cm7b5"},  {{60, 63, 66, 70}, 3, "D#m6"},  {{60, 63, 66, 70}, 7, "D#m6"},
        {{60, 65, 67}, 0, "Csus4"},      {{60, 65, 67}, 5, "Fsus2"},     {{60, 65, 67}, 7, "-"},
        {{60, 64, 68}, 0, "Caug"},       {{64, 68, 72}, 4, "Caug"},      {{56, 60, 64}, 8, "Caug"},
        {{60, 64, 66, 70}, 0, "C7b5"},   {{54, 58, 60, 64}, 6, "C7b5"},  {{48, 52, 55, 60}, 0, "C"},
        {{64, 67, 72}, 4, "C"},          {{61, 64, 68}, 0, "C#m"},       {{60, 64}, 0, "-"},
        {{60, 62, 64, 65, 67}, 0, "-"},  {{-12, -8, -5}, 0, "C"},        {{60, 63, 67, 71}, 0, "CmM7"},
    };
    for (const Case& c : cases) EXPECT_EQ(find(t, c.notes, c.key), c.name) << c.name << " key " << c.key;
}

// append keeps order and repeats, unlike the insertSorted used by find, because nameChord depends
// on which note is stored first.
std::string named(std::vector<int> notes, int* root = nullptr, std::string* suffix = nullptr) {
    CChordPad pad;
    for (int n : notes) pad.notes.append(n);
    nameChord(&pad);
    if (root) *root = pad.root;
    if (suffix) *suffix = pad.suffix.text();
    return pad.chordName.text();
}

TEST(ChordTable, NameChordUsesTheFirstStoredNoteAsKey) {
    int root = 0;
    std::string suffix;
    EXPECT_EQ(named({57, 60, 64, 67}, &root, &suffix), "Am7");
    EXPECT_EQ(root, 9);
    EXPECT_EQ(suffix, "m7");
    EXPECT_EQ(named({60, 64, 67, 69}), "C6");
    // The notes of C6 again, but 69 comes first and 69 % 12 = 9 makes A the key.
    EXPECT_EQ(named({69, 60, 64, 67}), "Am7");
    EXPECT_EQ(named({60, 65, 67}), "Csus4");
    EXPECT_EQ(named({65, 60, 67}), "Fsus2");
    // Not recognised: the first notes with octave, as stored.
    EXPECT_EQ(named({67, 60, 65}, &root, &suffix), "G3, C3...");
    EXPECT_EQ(root, -1);
    EXPECT_EQ(suffix, "");
    // One or two notes are listed in full; with more, two are shown and dots follow. The octave is
    // note / 12 - 2, so 60 is C3.
    EXPECT_EQ(named({60}), "C3");
    EXPECT_EQ(named({60, 64}), "C3, E3");
    EXPECT_EQ(named({60, 62, 64, 65, 67}), "C3, D3...");
    EXPECT_EQ(named({}, &root), "");
    EXPECT_EQ(root, -1);
    // Repeated notes count once; octaves do not matter.
    EXPECT_EQ(named({60, 60, 64, 67, 72}), "C");
}

}  // namespace
