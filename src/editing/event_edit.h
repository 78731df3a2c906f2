#pragma once
// The editing functions on one part's events, shared by the part editor,
// the song view's in-track lanes and object bar, and the sequencer. A lane
// kind (CControllerKind: -100 notes, -101 drum steps, -102 one automation
// list, -103 audio events, -6..-1 controller kinds, 0 all) says which events
// are meant and what an edit changes.
//
// Positions: an event's content tick is the sum of the deltas up to and
// including its own; its position in the part adds the part's offset; its
// song tick adds the part's start as well.

#include <cstdint>

#include "sequencer/model/events.h"

class CEditState;
class CEventMoves;
class CPart;

// Changes one event by lane kind; relative adds the amounts, else they are
// the new values (a zero amount means "no change" where a rule says "when
// given"). For -102 velocity carries the divisor (the lane height in
// pixels) of value; a divisor of 0 changes nothing.
void editEvent(CEventNode* event, int32_t laneKind, bool relative, int32_t keyDelta, int32_t velocity,
               int32_t length, int32_t param, int32_t value);

// editEvent on every event of the main list (or, for -102, of automation
// list param), limited to the selected ones when onlySelected is non-zero,
// and the selected events moved by timeOffset: the main list is rebuilt in
// time order, an automation run shifts inside its gaps (an offset that
// would pass a neighbour is clamped to it). Works on the part itself: the
// callers hand in a copy.
void editEvents(CPart* part, int32_t laneKind, bool relative, int32_t timeOffset, int32_t keyDelta,
                int32_t velocity, int32_t length, int32_t param, int32_t value, int32_t onlySelected);

// The same edit of the main list (not -102) recorded as the nodes it
// changes, their ticks and new contents, for an undo step to make
// (recordEventMoves) without copying the part; the part is not touched.
// Null for -102 or a part whose events it cannot copy.
CEventMoves* planEventEdits(CPart* part, int32_t laneKind, bool relative, int32_t timeOffset, int32_t keyDelta,
                            int32_t velocity, int32_t length, int32_t param, int32_t value, int32_t onlySelected);

// Selected events: kind 0 the main list plus all 64 automation lists;
// -102 automation list param; other kinds the main list, of a drum or audio
// part every selected node, of a MIDI part those matching the kind (param:
// the controller number of -1).
int32_t countSelectedEvents(CPart* part, int32_t laneKind, int32_t param);
// Sets the selected bit of a node and of every node after it.
void selectEventList(CEventNode* first);
// Clears the selected bit of every event of the main and automation lists
// (of the alias source for an alias).
void deselectAllEvents(CPart* part);
// The last event of a MIDI part's main list at exactly the content tick
// with the status (channel ignored) and, unless data1 is -1, that first
// data byte; null for other parts.
CMidiEvent* findEventAt(CPart* part, int32_t tick, int32_t status, int32_t data1);
// The longest length and highest velocity of the selected note-ons of a
// MIDI part become the edit state's remembered note settings.
void measureSelectedNotes(CPart* part, CEditState* editState);

// The absolute position of node in the part's main list (offset included),
// or INT32_MIN when it is not there.
int32_t eventPosition(CPart* part, const CEventNode* node);
