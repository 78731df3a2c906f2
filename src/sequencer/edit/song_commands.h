#pragma once
// The song view's and part editor's small commands, as sequencer functions
// with explicit inputs (the views pass the mouse, scroll and zoom they see).

#include <cstdint>

class CGrid;
class CPart;
class CSequencer;

// The grid index one step down (direction < 0) or up (> 0), wrapping
// within 0..6; 0 keeps it. Returns the new index.
int32_t cycleGrid(CGrid* grid, int32_t direction);

// Where the song view scrolls to follow step recording: the horizontal
// scroll that centres the step position when it (or its step) lies outside
// the visible width, else the scroll as it is. Pixels; zoom in pixels per
// quarter note.
int32_t stepFollowScrollX(int32_t positionTicks, int32_t stepTicks, int32_t scrollX, int32_t visibleWidth,
                          double zoom);
// The same vertically for a MIDI step part's note row in the in-track note
// view (rows of rowHeight, 127 at the top).
int32_t stepFollowScrollY(int32_t note, int32_t rowHeight, int32_t scrollY, int32_t viewHeight);
// Selects exactly the events on the step note (a MIDI part: note-ons of
// that key; a drum part: hits on that row) that overlap the step
// [position, position + step), ticks of the part's content; every other
// event of the part is deselected. True when a selection changed.
bool selectStepNotes(CSequencer* seq, int32_t stepTicks);

// What the song view does while a part is step recorded (its idle): a MIDI
// part's step note is brought into its track's in-track note view, the
// horizontal scroll is the one that shows the step (pixels, zoom in pixels
// per quarter note), and the events under the step are selected. Walks
// under the model lock; false, nothing done, when the step part is no
// longer in the song or has no track.
struct CStepFollow {
    int32_t scrollX = 0;
    bool noteScrolled = false;
    bool selectionChanged = false;
};
bool followStepRecording(CSequencer* seq, int32_t scrollX, int32_t visibleWidth, double zoom, CStepFollow* out);

// The track menu's "Minimize": every selected track of the current lanes
// between 20 and 40 pixels high.
void minimizeTracks(CSequencer* seq);
