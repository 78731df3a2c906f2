#pragma once
// The program-list edits that the rack, arpeggiator and chord pad windows
// share. Each is one undo step on the component, committed and waited for,
// so the audio thread only sees the list change between blocks; the
// current index is recorded in the step, so undo and redo restore it.
// appendPrograms changes the list under the engine guard instead, without
// a step. GUI thread.

#include <cstdint>

#include "framework/base/str.h"

class CBase;
class CComp;
class CList;
class CStream;

// "Add": program (new, taken) is appended and becomes current.
bool addProgramStep(CComp* comp, CBase* program, int32_t flags);
// "Delete": the current program leaves; when it was the only one,
// replacement (new, taken) takes its place at index 0, else replacement is
// deleted. An index left beyond the end moves to the new last program.
bool deleteProgramStep(CComp* comp, CBase* replacement, int32_t flags);
// Moves up to maxPrograms programs of a temporary component's list (read
// from a file) to the end of comp's list in one step named label; the
// first (selectFirst) or the last of them becomes current. What is left in
// `from` stays its owner's. Returns the number moved (0: no step).
int appendProgramsStep(CComp* comp, CList* from, const char* label, int32_t flags, bool selectFirst,
                       int maxPrograms);

// The same without an undo step (presets opened into the rack and the
// arpeggiator): the programs join the list under the engine guard, between
// blocks; the first (selectFirst) or the last becomes current, the last
// existing program when none was read; flags are raised. Returns the number
// moved.
int appendPrograms(CComp* comp, CList* from, int32_t flags, bool selectFirst, int maxPrograms);

// Writes the component's current program index while no block runs (the
// audio thread reads it at every block).
void setProgramIndex(CComp* comp, int index);

// The most programs one preset or chord-set file gives.
constexpr int kMaxFilePrograms = 128;

// Writes a preset file through the safe save (a temporary file moved over
// the target only when whole): 0 written, 1 the write failed, 2 the target
// is write-protected (it stays as it was).
int savePresetFile(const CStr& path, void (*write)(void* context, CStream* stream), void* context);
