#pragma once
// What the song window's editing keys do, without a window: Ctrl+arrows
// nudge the selection (events of the single selected part, else the
// selected parts) by a snap step or a key, row or lane; Insert enters a
// step at the step-record cursor; Home and End move that cursor, or End
// the song position to the song's end.

#include <cstdint>

class CEditState;
class CList;
class CPart;
class CSequencer;
class CTrack;
class CTrackRows;

// The part's track and the edit state's lane for a keyboard edit: a track
// that is not selected edits its first selected controller lane (not a
// velocity lane) as an automation lane (-102); a selected track its drum
// steps (-101) or notes (-100). Null without the track.
CTrack* selectEditLane(CSequencer* sequencer, CEditState* editState, CPart* part);

// Ctrl+Left / Ctrl+Right (dx -1 / +1 snap steps) and Ctrl+Up / Ctrl+Down
// (dy +1 / -1 keys, Shift 12; drum rows count downward). With selected
// events in the single selected part they move within the drag limits as
// one "Move", and a step-recorded part's cursor follows (dx: its tick, dy:
// its key, the other way in a drum part). Without them dx moves the
// selected parts of the rows' lanes (never before the song's start) and dy
// the selected rows of the track list up (dy > 0) or down. False when
// there was nothing to move.
bool nudgeSelection(CSequencer* sequencer, const CTrackRows* rows, int32_t dx, int32_t dy);

// Insert: with a step-recorded part that is the single selected part and
// has no selected event, one step at the cursor as "Insert" (a note of the
// cursor's key, one grid step long, velocity 100 or the remembered one; a
// drum step of the cursor's row one snap step long), selected.
bool insertStepAtCursor(CSequencer* sequencer);
// Home / End while a part is step-recorded: the cursor to the part's start
// or one grid step before its end. False when no part is step-recorded.
bool moveStepCursorToEdge(CSequencer* sequencer, bool end);
// The end of the current program's last part (0 without parts).
int32_t songEndTick(CSequencer* sequencer);
