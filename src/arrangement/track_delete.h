#pragma once
// Deleting the selected tracks of the song window with what hangs on
// them: their selected controller lanes' automation, the cables into and
// out of them, their pins in the sequencer's lists and their lanes in
// every program. One undo step "Delete" brings all of it back.

#include <vector>

class CSequencer;
class CTrack;

// The tracks to delete in lane order: every selected track the track list
// shows (none in a closed folder), and for a selected folder every track
// inside it, sub-folders included, each once. *selectAfter (may be null)
// gets the track to select afterwards: the first shown one that stays
// below the first deleted one, else the last above.
std::vector<CTrack*> collectTracksToDelete(CSequencer* sequencer, CTrack** selectAfter);

// One step "Delete" (change flags 0x31). Also the selected controller
// lanes of the tracks the track list shows go, with the automation they
// drew (the song view's Delete key without parts comes here too). Step
// recording on a part of a deleted track ends. False when nothing was
// selected.
bool deleteSelectedTracks(CSequencer* sequencer);
