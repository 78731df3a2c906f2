#pragma once
// The drum rows of a track follow its pads: deleting a pad takes its row's
// events and lowers the rows above it; moving or inserting a pad renumbers
// the rows between. The events are never changed in place: each step
// exchanges the parts' events for edited copies (one per source part, in
// every program), so the change and its undo happen between blocks.

class CSequencer;
class CSound;
class CTrack;
class CUndoAction;

// Records in the step the renumbering of the track's drum rows: with from
// -1 a row was inserted at to (rows at or after it go one up); otherwise
// row from moves to to and the rows between shift by one toward from.
void renumberDrumRows(CUndoAction* step, CSequencer* sequencer, CTrack* track, int from, int to);

// One undo step "Delete" (change flags 0x40090): the pad leaves its kit and
// its row's events leave every part of its track. False when the pad is in
// no drum track's kit.
bool deleteDrumSound(CSequencer* sequencer, CSound* pad);

// Makes deleteDrumSound the tracks' "Delete" of a pad.
void registerDrumSoundDeleter();
