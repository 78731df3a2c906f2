#pragma once
// What the press, drag and release of lane editing share: the running undo
// step of the edit state and node look-ups by list index.

#include <cstdint>

struct CEventNode;
class CEditState;
class CSequencer;
class CUndoAction;

// Makes the step the edit state's running one (a previous running step
// that was never committed is dropped).
void keepPendingStep(CEditState* editState, CUndoAction* step, bool committed);
// Commits the running step now, once, and waits until it is applied (so
// that a swap recorded into it afterwards can be made at once).
void commitPendingStep(CEditState* editState, CSequencer* sequencer);

int32_t nodeIndex(const CEventNode* head, const CEventNode* node);
CEventNode* nodeAt(CEventNode* head, int32_t index);
