#pragma once
// The stored blocks of a Multi Effect rack: "progi", then per program a
// "prog" block and an "fx" block (80 bytes) per effect, a reverb followed
// by "reverbSize", a guitar amp by "ampDrive2".

#include <cstdint>

class CStream;
class CList;
class CDsp;
class CFxProgram;

// "prog" and the "fx" blocks of its effects.
void writeFxProgram(CStream* s, CFxProgram* p);
// One "fx" block (and the exact-size block that follows some kinds).
void writeFxBlock(CStream* s, CDsp* fx);

// Reads the rack's blocks up to end (an absolute position): programs are
// appended to programs, "progi" goes to *programIndex. New effects get the
// block size and sample rate. A damaged block ends the read without harm.
void readFxBlocks(CStream* s, int end, CList* programs, int32_t* programIndex, int32_t blockSize,
                  float sampleRate);
