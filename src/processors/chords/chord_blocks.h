#pragma once
// The "prog" block of a chord program: the name, the chord count, then per
// chord a reserved int32, the note count and the notes.

#include <cstdint>

class CStream;
class CChordProgram;

// Writes "prog" with its size patched afterwards.
void writeChordProgram(CStream* s, CChordProgram* p);
// Reads a "prog" payload from the stream's position up to end (its
// declared end) into a new program, naming every chord; the stream is left
// at end. Counts that the remaining bytes cannot hold end the chord list
// there; notes beyond 16 per chord, and notes outside 0..127, are read and
// dropped.
CChordProgram* readChordProgram(CStream* s, int end);
