#pragma once
// The part editor's commands on its part, without the window: invert the
// selection, quantize, split at the song position, step recording and
// octave moves of the step note, the event list's show and hide, and the
// entries of the lane's right-click menu by part type. A command on a part
// the song no longer holds (an undo took it out; it lives in the redo tail,
// which the command's own step would drop) does nothing.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CEditState;
class CPart;
class CSequencer;

// Inverts the selected bit of every event of the part's main list (its
// source's for an alias), the clip of a single-clip audio part too;
// automation lists stay.
void invertEventSelection(CSequencer* sequencer, CPart* part);

// "Quantize": the part's selected events (all when none) to the edit
// state's grid step, whether or not snapping is on; one step.
void quantizeEditedPart(CSequencer* sequencer, CPart* part, CEditState* editState);

// "Split" at the song position: every event that spans it; one step.
void splitEditedPartAtPosition(CSequencer* sequencer, CPart* part);

// Step recording on for a MIDI (note 60) or drum part (row 0), or off when
// on; an audio part changes nothing. True when it changed.
bool toggleStepRecording(CSequencer* sequencer, CPart* part);

// The step note after an octave up (+12) or down (-12), held to 0..127.
int32_t stepNoteAfterOctave(int32_t note, int32_t delta);

// The chord menu's key for a row of the note lane: 127 - row held to 0..127.
int32_t chordKeyForRow(int32_t row);

// "Show event list": the width after the toggle; *remembered keeps the
// width while the list is hidden (128 the first time).
int32_t toggledEventListWidth(int32_t width, int32_t* remembered);

// The lane menu's entries in order; a separator has the id kMenuSeparator.
enum CLaneMenuId : int32_t {
    kMenuSeparator = 0,
    kMenuUndo = 1,
    kMenuRedo,
    kMenuQuantize,
    kMenuProcessMidi,   // sub-menu of the MIDI functions
    kMenuAddChord,      // sub-menu of the chords
    kMenuProcessAudio,  // sub-menu of the audio functions
    kMenuSplit,
    kMenuStepRecord,
    kMenuDelete,
};
struct CLaneMenuEntry {
    int32_t id;
    CStr text;
    bool checked = false;
};
std::vector<CLaneMenuEntry> laneMenuEntries(CSequencer* sequencer, CPart* part, const CStr& undoName,
                                            const CStr& redoName);
