#pragma once
// Standard MIDI Files: import of formats 0 and 1 (any ticks-per-quarter
// division) into the current program, export of the current program as a
// format 1 file at 960 ticks per quarter note.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CLane;
class CSequencer;
class CUndoAction;

// The import's messages (caption empty, as the song shows them).
extern const char* const midiNotAFileText;     // followed by the first four bytes
extern const char* const midiInvalidFormatText;
extern const char* const midiBadDivisionText;  // SMPTE or zero division

// Reads a whole file held in memory into the sequencer's current program
// (see CSequencer::importMidiFile). Every insertion is recorded in the
// step. Returns false with *message set when the file was refused or the
// import stopped early; what was made before a stop stays in the step.
bool importMidiBytes(CSequencer* seq, CLane* lane, const uint8_t* data, size_t size, CUndoAction* step,
                     int32_t startTick, CStr* message);

// The bytes of the format 1 file of the current program (tempo track,
// time-signature track, one track per exported lane).
std::vector<uint8_t> midiFileBytes(CSequencer* seq);
// Writes them through the safe save; false when the file was not written
// (the old file, if any, stays as it was).
bool exportMidiFile(CSequencer* seq, const CStr& path);
