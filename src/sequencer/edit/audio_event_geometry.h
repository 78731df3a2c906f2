#pragma once
// Where an audio event's clip lies in time: its length in ticks, and which
// frame of its file plays a number of ticks after its start.

#include <cstdint>

#include "sequencer/model/events.h"

class CProject;
class CSequencer;

// Without a sample, or in a stretching mode, the stored length; in Normal
// mode the region's frames at the project tempo (the file's rate taken
// into account) divided by the pitch factor. A file rate or tempo of 0
// gives the stored length.
int32_t audioEventLengthTicks(CProject* project, const CAudioEvent* event);
// The same through the sequencer's tempo map from song tick on.
int32_t audioEventLengthAt(CSequencer* sequencer, const CAudioEvent* event, int32_t tick);
// The file frame that plays ticks after the event's start: Normal mode at
// the tempo (the transpose does not enter), the stretching modes in
// proportion to the region over lengthTicks; -1 for other modes. A tempo,
// rate or length of 0 gives the region's first frame.
int32_t audioEventSampleAt(const CAudioEvent* event, int32_t ticks, int32_t lengthTicks, double tempo);
// The frame that sounds ticks after the event's start: in Normal mode the
// ticks at the tempo times the pitch factor in frames, in the stretching
// modes in proportion to the region over lengthTicks, floored; counted
// back from the region's end when the event plays reversed. -1 for other
// modes; a tempo, rate or length of 0 gives the frame it starts with.
int32_t audioEventPlaySampleAt(const CAudioEvent* event, int32_t ticks, int32_t lengthTicks, double tempo);
