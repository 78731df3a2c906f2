#pragma once
// The song view's "Duplicate" of the selected tracks and "Save as..." of
// the selected track's preset.

class CSequencer;

// For every selected track, in lane order, a new track of its kind right
// after it that sounds the same (pads with their samples, copies of the
// instruments it feeds, its arpeggiator, its channel), with an empty lane
// in every program; one undo step. A selected folder track stops it there.
void duplicateTracks(CSequencer* sequencer);
// saveTrackPreset for the first selected track in lane order.
void saveSelectedTrackPreset(CSequencer* sequencer);
