#pragma once
// The chord window's edits: each change to the chords or the program list
// is one undo step on the component (flags 0x800), applied between audio
// blocks; chord sets (".qvh") are read into a component of their own and
// appended in one step, and saved through the safe save. GUI thread.

#include <cstdint>

#include "framework/base/str.h"

class CChord;
class CChordPad;
class CStream;

// The program menu's "Add" (an empty "program", made current) and "Delete"
// (an only program is replaced by an empty one).
bool addChordProgram(CChord* chord);
bool deleteChordProgram(CChord* chord);

// "Edit chord": the note leaves pad's chord, or joins it in ascending
// order while it holds fewer than 16 notes (a full chord is exchanged for
// an unchanged copy); a pad beyond the program's chords first gets empty
// chords appended up to it, in the same step.
bool toggleChordNote(CChord* chord, int pad, int note);
// "Copy": every note of the pad's chord moved by step, held in 0..127.
bool transposeChord(CChord* chord, int pad, int step);
// "Copy": the chord moved to root r (0..11) keeping its kind.
bool setChordRoot(CChord* chord, int pad, int root);
// "Clear": the chord becomes an empty chord.
bool clearChord(CChord* chord, int pad);
// "Copy" of the menu: the clipboard takes a copy (no undo step).
bool copyChord(CChord* chord, int pad);
// "Paste" (step "Copy"): the pad's chord becomes a copy of the clipboard,
// named anew; empty chords are appended up to a pad beyond the list.
bool pasteChord(CChord* chord, int pad);

// A copy of a chord's root, notes and names (nothing sounding).
CChordPad* copyChordPad(const CChordPad* pad);

// The edit keyboard: notes 36..127, 20 pixels a white key, 140 an octave,
// the upper 22 pixels the black keys. The note at (x + scroll, y), -1 for
// the gaps between black keys and outside the keys.
constexpr int kChordKeyboardWidth = 488;
constexpr int kChordKeyboardHeight = 45;
int chordKeyboardNote(int x, int y);
// The x (with scroll) of a note's key and its width, black keys upper.
bool chordKeyRect(int note, int* x, int* width, bool* black);

// Opens a chord set: every program it holds (at most kMaxFilePrograms) is
// appended in one undo step "Open" and the first of them becomes current.
// Returns the number added, -1 when the file cannot be read.
int loadChordSet(CChord* chord, const CStr& path);
// The same for a set's bytes from position 0 of a stream (size bytes).
int loadChordSetFrom(CChord* chord, CStream* stream, int size);
// The current program as a chord set: 0 written, 1 failed, 2 the target is
// write-protected, -1 no current program.
int saveChordSet(CChord* chord, const CStr& path);
