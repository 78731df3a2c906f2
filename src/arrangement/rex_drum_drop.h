#pragma once
// A REX loop dropped on the track list or a track row: a new drum track
// named after the file, one pad per slice ("slice 1", ...) through the
// kit's loop reader, and one drum part from tick 0 holding a hit per slice
// on that slice's row, as long as whole quarters past its last hit (a bar
// at least).
//
// GUI thread.

struct CRexApi;
class CSequencer;
class CStr;
class CTrack;
class CUndoAction;

// Into the step; api null loads the program's loop library for the call.
// A loop that cannot be read leaves the new, empty drum track; read (when
// given) tells whether the loop gave pads.
CTrack* dropRexDrumTrack(CSequencer* seq, const CStr& path, CUndoAction* step, const CRexApi* api,
                         bool* read = nullptr);
