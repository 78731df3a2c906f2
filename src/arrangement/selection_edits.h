#pragma once
// The song view's commands on the selection, without the window: delete,
// duplicate, append, select all or invert, transpose, the arrow keys and
// the keyboard strip of a track header. Each command that changes the song
// is one undo step on the sequencer.

#include <cstdint>

#include "sequencer/edit/selection_delete.h"

struct CEventNode;
class CPart;
class CSequencer;
class CTrackRows;
class CUndoAction;

// The "delete" command: deleteSelection with the single selected part, else
// the selected controller lanes with their automation and the selected
// tracks, in one step (deleteSelectedTracks).
void deleteCommand(CSequencer* sequencer);
// The "cut" command: the selection copied, then deleted as "delete" does,
// the selected lanes and tracks too when no part or event was selected.
void cutCommand(CSequencer* sequencer);

// Selects exactly the note-ons of the key in a MIDI part, deselecting the
// rest of its main list (the song view's key strip). With wholePart, every
// other event of any part is let go, automation points too (the part
// editor's keys), so a later Delete takes only that key's notes.
void selectNotesWithKey(CPart* part, int32_t key, bool wholePart = false);

// A single selected part: all its events; else every part of the current lanes.
void selectAll(CSequencer* sequencer);
void invertSelection(CSequencer* sequencer);

// "Duplicate": ghosts of the selected parts after the selection's end.
// False when no part was selected (the caller duplicates the tracks).
bool duplicateSelection(CSequencer* sequencer);
// "Append": each selected part replaced by one holding its events twice.
void appendSelection(CSequencer* sequencer);

// "Transpose": the note keys of the selected MIDI parts by semitones,
// kept within 0..127. Drum and audio parts are left alone.
void transposeSelection(CSequencer* sequencer, int32_t semitones);

// The key of a keyboard-strip row: rows of rowHeight pixels, key 127 at
// the top, scrolled by scroll pixels.
int32_t keyStripKey(int32_t y, int32_t scroll, int32_t rowHeight);
// A press on the strip: with Ctrl and a single selected part it selects the
// key's notes (true: the song changed); otherwise the key is requested for
// preview (the track's preview table).
bool keyStripPress(CSequencer* sequencer, int32_t key, bool ctrl, uint8_t* previewKeys);
// A release: every requested key the audio side marked sounding is let go.
void keyStripRelease(uint8_t* previewKeys, const uint8_t* soundingKeys);

// Arrow keys (Left -2, Up -3, Right -4, Down -5; modifier 16 Shift). The
// answer: 0 not handled; else the sequencer change bits to raise (Up/Down
// in step input return 0x80 for a repaint). *shown receives the part or
// event owner that should be scrolled into view, when any, and *event the
// event newly selected in it.
enum { kKeyLeft = -2, kKeyUp = -3, kKeyRight = -4, kKeyDown = -5 };
int32_t navigateKey(CSequencer* sequencer, int32_t key, CPart* part, int32_t modifiers, CPart** shown,
                    CEventNode** event = nullptr);

// Up and Down outside step input: the selection moves one row of the track
// list (tracks and their controller-lane rows) up (direction < 0) or down,
// from the first (up) or last (down) selected row. Exclusive clears the
// other selected tracks (and the parts, when the row belongs to another
// lane); tracksOnly skips controller-lane rows. With no row selected,
// exclusive clears both selections and selects the first (up) or last
// (down) row. Raises the selection bit (0x1000) in every case. Returns the
// row the list scrolls to (the one selected beside the source), else -1.
int moveRowSelection(CSequencer* sequencer, const CTrackRows& rows, int direction, bool exclusive, bool tracksOnly);
