#pragma once
// What the engine asks of the sequencer (a library above it): the track
// whose first lane is selected. The sequencer registers the answer.

class CComp;

typedef CComp* (*SelectedTrackHook)(CComp* sequencer);
void setSelectedTrackHook(SelectedTrackHook hook);
// The first selected track of the sequencer, or null (also without a hook).
CComp* firstSelectedTrack(CComp* sequencer);
