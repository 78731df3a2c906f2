#pragma once
// What the main bar shows, apart from its windows: the time display's text
// (bars or clock), the master meter's levels, the hints with their keys.
// The display reads the song position once per paint, as one atomic value,
// and derives the bars and the clock from that one reading.

#include <cstdint>
#include <vector>

#include "framework/base/str.h"

class CList;
class CKeyCommand;
class CProject;
class CSequencer;

// The project's song: its first sequencer component, or null.
CSequencer* songOf(CProject* project);

// A time-signature change for the bars display.
struct CMeterMark {
    int32_t start;
    int32_t numerator;
    int32_t denominator;
};

// "bar.beat.tick" ("%0.3d.%0.2d.%0.3d") of a position in ticks, rounded to
// the nearest tick: bars counted with the base meter up to the first
// change and with each change's meter from its start (a change inside a
// bar starts a new bar); beats of 3840 / denominator ticks; the tick within
// the quarter note, counted from the meter's start.
CStr barsText(double ticks, int32_t numerator, int32_t denominator, const std::vector<CMeterMark>& changes);
// "min:sec:ms" ("%0.3d:%0.2d:%0.3d") of seconds.
CStr clockText(double seconds);

// The time display's text for the project: "Wait note..." while recording
// waits for the first note; the time since playback started when the
// marker and pattern track is shown; else bars (mode 1) or time (mode 0).
CStr timeDisplayText(CProject* project, int32_t mode);

// The first output channel of the main output: its levels and holds
// (left, right, hold left, hold right); zeros without one.
void masterMeterLevels(CProject* project, float levels[4]);

// The project name box's text of a project path: the file name without
// its extension, "<new project>" for none.
CStr projectDisplayName(const CStr& path);

// The hint with its key: hint + " [ " + "CTRL + SHIFT + ALT + key" + " ]"
// (only the modifiers held); the hint alone for a command without a key.
CStr hintWithKey(const CStr& hint, const CKeyCommand* command);
// The first command of the table of that exact name, or null.
CKeyCommand* findCommandByName(CList* table, const char* name);
