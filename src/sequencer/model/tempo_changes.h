#pragma once
// The edits of time-signature and tempo changes, each one undo step of
// the project root on the sequencer (change flags 0x20080). The values come
// from the dialogs through two hooks the song window fills (tests answer
// them); a change is never stored with a meter no bar can have
// (numerator 1..255, denominator 1, 2, 4 ... 32) or a tempo outside 10..250.
//
// A drag stores each new start in the change at once (between two blocks),
// bounded between the neighbours so that the list stays in start order; the
// release makes the one "Move" step from the start before the drag.

#include <cstdint>

#include "framework/base/str.h"

class CList;
class CPart;
class CProgram;
class CSequencer;
class CTempoPart;
class CTimeSigPart;
class CWindow;

// The dialogs: true on OK with the values changed.
typedef bool (*TimeSigDialogHook)(CWindow* parent, int32_t* numerator, int32_t* denominator, CStr* name);
typedef bool (*TempoDialogHook)(CWindow* parent, float* bpm);
extern TimeSigDialogHook timeSigDialog;
extern TempoDialogHook tempoDialog;

// A meter a bar can have.
bool isValidTimeSignature(int32_t numerator, int32_t denominator);

// tick -1: the song position. True when a step was made.
bool addTimeSigChange(CWindow* parent, CSequencer* seq, int32_t tick);
bool addTempoChange(CWindow* parent, CSequencer* seq, int32_t tick);
// The edit dialogs of a change (a double click).
bool editTimeSigChange(CWindow* parent, CSequencer* seq, CTimeSigPart* change);
bool editTempoChange(CWindow* parent, CSequencer* seq, CTempoPart* change);
// Delete one change of either kind; all tempo changes.
void deleteSongChange(CSequencer* seq, CPart* change);
void deleteAllTempoChanges(CSequencer* seq);

// A move drag of one change of the current program.
class CChangeDrag {
public:
    // Starts with the change (a CTimeSigPart or CTempoPart of the current
    // program) pressed at the tick.
    void press(CSequencer* seq, CPart* change, int32_t pressTick);
    // The mouse at the tick: the change takes the start there, and stays
    // where it was when the place is not allowed.
    void move(int32_t mouseTick);
    // The "Move" step when the start changed; true when one was made.
    bool release();
    // Ends the drag with the change back at its start.
    void cancel();
    bool active() const { return change != nullptr; }

    CSequencer* seq = nullptr;
    CPart* change = nullptr;
    int32_t pressTick = 0;
    int32_t originalStart = 0;
    int32_t currentStart = 0;

private:
    // The program's list holding the change, null once it left the song.
    CList* listOfChange() const;
    void place(int32_t start);
};
