#pragma once
// The edits of markers and patterns, each one undo step of the project
// root on the sequencer. Markers stay in start order with at most one per
// start tick; patterns play in list order.

#include <cstdint>

#include "framework/base/str.h"

class CMarkerPart;
class CProgram;
class CSequencer;

// A marker over the selected parts of the current program, else over the
// locators; none when the range is empty or a marker starts there. True
// when a step was made.
bool addMarkerAtSelection(CSequencer* seq);
// Removes the marker and every pattern of the program that plays it.
void deleteMarker(CSequencer* seq, CProgram* program, CMarkerPart* marker);
void deleteAllMarkers(CSequencer* seq, CProgram* program);
// "Delete marker": the program's wanted marker (the one chosen last) while
// it is in the marker list. False when there is none.
bool deleteCurrentMarker(CSequencer* seq);
// The entered text as it is (empty or blank too), as an undo step.
void renameMarker(CSequencer* seq, CMarkerPart* marker, const CStr& name);

// A copy of the pattern for the same marker, placed before it.
void duplicatePattern(CSequencer* seq, CProgram* program, int32_t index);
void deletePattern(CSequencer* seq, CProgram* program, int32_t index);
void deleteAllPatterns(CSequencer* seq, CProgram* program);
// Moves the pattern at from so that it ends at index to, and makes that
// index current. Nothing for the same or an invalid index.
void movePattern(CSequencer* seq, CProgram* program, int32_t from, int32_t to);
