#pragma once
// Values drawn in controller lanes and drum-step parameter areas, recorded
// into the running edit's undo step, and the preview of events.

#include <cstdint>

#include "sequencer/model/events.h"

class CEditState;
class CPart;
class CTrack;

// The packed message a controller lane position stands for (channel 0):
// f = (y + the lane's origin) / lane height in 0..1, v = floor(127 - 127 f);
// 0xC0 v, 0xD0 v, 0xB0 controller v, 0xE0 with 14 bits; 0 for other kinds
// and for a lane of no height.
uint32_t laneValueToMessage(const CEditState* editState, int32_t y);

// Sets the event of the kind nearest to the position tick (the part's
// offset included; only selected events when selectedCount > 0), less than
// 10 pixels off, and the events of its kind at the same tick, to value
// 0..1, recording each old message word in the edit state's undo step.
// Returns the first event changed, or null.
CMidiEvent* setControllerValueAt(CPart* part, int32_t laneKind, int32_t controller, int32_t tick, float value,
                                 int32_t selectedCount, CEditState* editState);

// Sets step parameter id of a drum step from a 0..1 lane value (Pan maps
// to -1..1), recording the old value in the edit state's undo step.
void setDrumEventParamRecorded(CEditState* editState, CDrumEvent* event, int32_t id, float value);

// Sounds one event (a MIDI note at key + offset through the track's
// preview table, a drum step's pad at row + offset with its Vol as gain),
// or without an event the part's first selected event and the selected
// ones starting with it. Nothing while the sequencer's preview is off.
void previewEventNotes(CTrack* track, CPart* part, CEventNode* event, int32_t offset);
// Releases every key the preview table asked for.
void stopPreviewNotes(CTrack* track);
