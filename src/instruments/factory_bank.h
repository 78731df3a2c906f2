#pragma once
// The 32 factory programs of a new synthesizer, built in code: each is one
// program with one layer holding one synth sound named "synth", whose
// non-default values a recipe assigns.

#include "framework/base/list.h"
#include "framework/base/str.h"
#include "synth_blocks.h"

class CUndoAction;

constexpr int kFactoryProgramCount = 32;

// The name of factory program i ("" outside 0..31).
CStr factoryProgramName(int index);
// A new factory program for the context, or null outside 0..31.
CSynthProgram* buildFactoryProgram(const CProgramContext& context, int index);

// The synthesizer's factory-preset operation. index -1: returns the number
// of programs and builds nothing. 0..31: the name goes to *name (when not
// null) and, with create set, the program is appended to programs, through
// the undo step (inserted at the end when it is applied) when there is one;
// returns 1. Any other index: returns 0 and does nothing. A synthesizer
// holding kMaxPrograms programs takes no new one.
int factoryPreset(const CProgramContext& context, CList* programs, CUndoAction* step, int index, CStr* name,
                  int create);
