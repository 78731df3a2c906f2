#pragma once
// The components a track plays, as its header links them: for an
// instrument track every component with a MIDI cable from one of the
// track's MIDI outputs (the root's components, the tracks of sequencers
// among them, the buses); for audio and drum tracks the track itself.

#include <vector>

class CComp;
class CProject;
class CSequencer;
class CTrack;

void collectTrackTargets(CProject* root, CTrack* track, std::vector<CComp*>* out);
// Whether a link made at the last rebuild still leads somewhere: the track
// is still the sequencer's and still plays the component.
bool trackStillPlays(CSequencer* sequencer, CTrack* track, CComp* target);
