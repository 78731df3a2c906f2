#pragma once
// Inserting and splitting events as undoable changes: a copy of the part is
// edited and exchanged for the part's events by the step (recordEventSwap),
// so undo and redo exchange them back.

#include <cstdint>

#include "sequencer/model/events.h"

class CPart;
class CSequencer;
class CUndoAction;
class CUndoChange;

// A new MIDI event (length 240) with the message at the position tick (the
// part's offset included) of the part (its alias source for an alias); a
// note-on is recorded as change kind 3. The event lives in the part once
// the step is applied. Null without a step or part.
CMidiEvent* insertEventAt(CUndoAction* step, CPart* part, int32_t tick, uint32_t message);

// Splits one event of a working copy: position is the event's content tick
// in copy, offset the split point from its start. part is the part the copy
// was made from (its start places an audio event on the song). The halves
// end unselected; true when it split.
bool splitEventAt(CSequencer* sequencer, CPart* part, CPart* copy, CEventNode* event, int32_t position,
                  int32_t offset);

// Splits every event of the part spanning the content tick (only the
// selected ones when any is selected) in the step; an audio part becomes a
// multi-clip part. Returns the change, or null when nothing split.
CUndoChange* splitEventsAt(CSequencer* sequencer, CPart* part, int32_t position, CUndoAction* step);

// Moves the events (the selected ones with selectedOnly, when any is
// selected) of a part to the nearest multiple of step, in the undo step.
// Only start positions move; equal positions keep their order. Returns the
// change exchanging the part's events.
CUndoChange* quantizeEvents(CUndoAction* step, CPart* part, int32_t stepTicks, bool selectedOnly);
