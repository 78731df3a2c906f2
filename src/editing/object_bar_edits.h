#pragma once
// What the object bar's fields and buttons do to the selected events of the
// part it shows, one undo step each (target the sequencer, flags 0x1080,
// "Resize" 0x90), committed without waiting. Events are edited on a copy of
// the part (its alias source for an alias) that the step exchanges for the
// part's events; audio clips' values are recorded as value changes.
// Each returns false when it changed nothing (no part, a value out of
// range, a name that is no note or chord).

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CEditState;
class CPart;
class CSequencer;
struct CCollectedNotes;

// The selected parts of every lane of the current program whose track is an
// audio track, a closed folder's too: what "Direction" and "Resample" change.
// With `shown` (the part a bar shows), that part comes first and counts also
// when not selected, so a field always changes what it shows.
std::vector<CPart*> selectedAudioPartsOfProgram(CSequencer* sequencer, CPart* shown = nullptr);

// "Transpose": every selected note-on gets the key named (C3 is 60), the
// name compared without regard to case.
bool setSelectedNoteKeys(CSequencer* sequencer, CPart* part, const CStr& noteText);
// "Velocity" 1..127, "Program Change" 0..127, "Pitch Wheel" -8192..8191,
// "Control Change" 0..127 of the given controller.
bool setSelectedVelocity(CSequencer* sequencer, CPart* part, int32_t value);
bool setSelectedProgram(CSequencer* sequencer, CPart* part, int32_t value);
bool setSelectedPitch(CSequencer* sequencer, CPart* part, int32_t value);
bool setSelectedControllerValue(CSequencer* sequencer, CPart* part, int32_t controller, int32_t value);
// "Resize": the selected events (every event when none is selected) get
// the length (value >= 1), or change it by delta (relative); the change
// carries kind 7 with the value.
bool setSelectedLength(CSequencer* sequencer, CPart* part, int32_t value, bool relative);
// "Transpose" to a chord typed by name ("am" is Am): the selected notes are
// replaced by the chord's notes in the selection's average octave (keys
// above 127 an octave lower), on the overlapping selected notes' ticks,
// lengths and velocities, collected anew from the part. An unknown name
// raises 0x1000 on the sequencer so the bar shows the detected chord again.
bool setSelectedChord(CSequencer* sequencer, CPart* part, const CStr& chordText);

// Audio clips of the part and of every other selected part on an audio
// track of the current program (every clip of a single-clip part, the
// selected ones of a multi-clip part): "Direction" 0 forward, 1 reverse; "Resample"
// stretch mode (a clip leaving Normal mode gets its length in ticks,
// snapped to the grid's step); "Coarse" -48..48 semitones; "Fine" -100..100
// hundredths; "Volume" 0..100 percent; "Fade In" and "Fade Out" in ms.
// Direction and Resample are undo steps named after the field here (the
// part editor's bar); Coarse, Fine, Volume and the fades are no undo
// steps: they write the clips at once and mark the song changed; a fade
// keeps the value typed, however long.
bool setSelectedAudioDirection(CSequencer* sequencer, CPart* part, int32_t reverse);
bool setSelectedAudioMode(CSequencer* sequencer, CPart* part, int32_t mode, int32_t snapStep);
bool setSelectedAudioCoarse(CSequencer* sequencer, CPart* part, int32_t semitones);
bool setSelectedAudioFine(CSequencer* sequencer, CPart* part, int32_t hundredths);
bool setSelectedAudioGain(CSequencer* sequencer, CPart* part, int32_t percent);
bool setSelectedAudioFadeIn(CSequencer* sequencer, CPart* part, int32_t ms);
bool setSelectedAudioFadeOut(CSequencer* sequencer, CPart* part, int32_t ms);

// The same over several parts (the song window's part bar), where every
// field, Direction and Resample too, writes the clips at once, no undo
// step, and marks the song changed.
bool setPartsAudioDirection(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t reverse);
// How a clip leaving Normal mode measures its region: the song view's bar
// counts its frames (end - begin + 1), the part editor's the span from
// begin to end.
enum CRegionCount { kRegionFrames, kRegionSpan };
bool setPartsAudioMode(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t mode, int32_t snapStep,
                       CRegionCount count = kRegionFrames);
// The length in ticks a clip of that many frames takes when it leaves
// Normal mode: frames x tempo x 16 / rate, rounded, to the nearest snap
// step; never 0 (a clip shorter than half a step keeps one step).
int32_t stretchLengthTicks(int64_t frames, double tempo, double rate, int32_t snapStep);
bool setPartsAudioCoarse(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t semitones);
bool setPartsAudioFine(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t hundredths);
bool setPartsAudioGain(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t percent);
bool setPartsAudioFadeIn(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t ms);
bool setPartsAudioFadeOut(CSequencer* sequencer, const std::vector<CPart*>& parts, int32_t ms);
// The Move and Transpose buttons run the song view's move of the selected
// events (CSequencer::moveOrEditEvents), which registers itself here.
typedef void (*CMoveOrEditEvents)(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t laneKind,
                                  int32_t timeOffset, int32_t keyChange);
void setMoveOrEditEventsHook(CMoveOrEditEvents hook);
// Move left (-1) or right (+1) by one snap step, not before the part's
// start; transpose by keyChange semitones. False without a hook or part.
bool moveSelectedEvents(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t direction);
bool transposeSelectedEvents(CSequencer* sequencer, CEditState* editState, CPart* part, int32_t keyChange);
