#pragma once
// Captions of controller lanes (the part editor's lane header, the song
// view's track headers) and the expanding of drum rows.

#include "framework/base/str.h"

class CControllerLane;
class CSequencer;
class CSound;
class CTrack;

// "Velocity", "Program Change", "Aftertouch", "Pitch Wheel", "Channel
// pressure", "CC74"; for a parameter lane the target's parameter name,
// "Send > " and the bus a send feeds, or by its source "Pitch Wheel" and
// "CC" with the number; "" for anything else.
CStr controllerLaneName(CSequencer* sequencer, CControllerLane* lane);

// Expands or collapses the pad's drum row (pad flag 2); the track's open
// height follows by 44 pixels, never below kTrackMinOpenHeight; change
// flags 0x90 on the sequencer.
void toggleDrumRowExpanded(CSound* pad, CTrack* track, CSequencer* sequencer);
