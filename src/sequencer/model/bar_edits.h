#pragma once
// Inserting and removing bars of a program: the range [left, left + count)
// is opened as silence or taken out, with the parts, time-signature and
// tempo changes and markers after it moved. Each is one undo step on the
// sequencer; part starts are recorded values, and a part the range cuts is
// replaced by its pieces (CSequencer::splitPart, as every split is).

#include <cstdint>

class CProgram;
class CSequencer;
class CUndoAction;

// "Insert bars" (change bits 0x20080): parts across left are cut there
// with the second piece after the gap; parts, changes and markers at or
// after left move by count. False (nothing done) for count < 1.
bool insertBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count);
// "Remove bars" (change bits 0x2020080): what lies in the range goes,
// parts across it are cut, what follows moves back by count; a removed
// marker takes its patterns along.
bool removeBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count);
// What they record, into a step the caller opened (count of at least 1).
void recordInsertBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count, CUndoAction* step);
void recordRemoveBars(CSequencer* seq, CProgram* program, int32_t left, int32_t count, CUndoAction* step);
