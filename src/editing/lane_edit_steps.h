#pragma once
// What the press, drag and release of lane editing share: the running undo
// step of the edit state and node look-ups by list index.

#include <cstdint>

#include "sequencer/model/edit_state.h"

struct CEventNode;
class CEditState;
class CSequencer;
class CUndoAction;

// Makes the step the edit state's running one (a previous running step
// that was never committed is dropped).
void keepPendingStep(CEditState* editState, CUndoAction* step, bool committed);
// commitPendingStep: sequencer/model/edit_state.h.

int32_t nodeIndex(const CEventNode* head, const CEventNode* node);
CEventNode* nodeAt(CEventNode* head, int32_t index);
