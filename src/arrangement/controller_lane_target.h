#pragma once
// What a controller lane shows or sends, set from the track menu: a MIDI
// controller lane takes a kind (velocity, aftertouch, channel pressure,
// pitch wheel, program change, or control change n); a parameter lane
// without a target sends its values as control change n or as pitch bend.
// One undo step "Output" (change flags 0x10) that keeps the lane's kind,
// number and output kind.
//
// GUI thread.

#include <cstdint>

class CControllerLane;
class CSequencer;
class CTrack;

// The track whose controller lanes hold the lane; null when none does (a
// lane of a deleted track).
CTrack* findTrackOfControllerLane(CSequencer* sequencer, const CControllerLane* lane);

// kind -6..-2: the lane's kind; -1: control change of controller value;
// -102: for a parameter lane that drives nothing (no component, channel or
// send), pitch bend when value is -1, else control change value. False,
// and no step, when the lane is not the song's or nothing applies.
bool setControllerLaneTarget(CSequencer* sequencer, CControllerLane* lane, int32_t kind, int32_t value);
