#pragma once
// The track's "+" lane menu as a popup of any window: the entries of
// lane_add_menu.h (MIDI kinds, envelopes, the parameters of what the track
// plays), each choice one undo step. The song view's track headers and the
// part editor's controller lane header show it.

class CMenu;
class CSequencer;
class CTrack;

// Fills the menu with the track's entries; a choice applies to the track
// while the sequencer still holds it.
void fillLaneAddPopup(CMenu* menu, CSequencer* sequencer, CTrack* track);
