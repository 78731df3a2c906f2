#pragma once
// Helpers the part operations share (part_split.cpp, part_glue.cpp).

#include <cstdint>
#include <vector>

class CLane;
class CPart;
class CSequencer;
class CUndoAction;
struct CEventNode;

// A copy of a main-list node of a part of the type.
CEventNode* copyEventOfType(int32_t type, const CEventNode* e);
// Copies the source's events whose position in the part (content tick
// less its offset) lies in [0, its length) into the target at position +
// offset: notes cut to end at the target's length, an audio target made
// multi-clip once it holds more than one clip; the 64 automation lists
// alike. Positions that would fall before the target's start are dropped.
void copyEventsInto(CSequencer* sequencer, CPart* target, CPart* source, int32_t offset);
// Change kind of a part turned into an alias of a pooled source inside a
// step (item: the part; the source is the change's one scratch entry).
constexpr int32_t kChangeAliasSource = 21;

// "Split" of whole parts at a song tick: every selected part of the lanes,
// or every part of them when none is selected, that holds the tick strictly
// inside is cut in two there (CSequencer::splitPart's plain mode), recorded
// in the step. Returns how many parts were cut.
int32_t recordSplitAt(CSequencer* sequencer, const std::vector<CLane*>& lanes, int32_t tick, CUndoAction* step);
