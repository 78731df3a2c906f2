#pragma once
// "Rename..." of the program tabs: the current program takes the name at
// once (no undo step), and the sequencer's program bit tells the
// selectors. GUI thread.

#include "framework/base/str.h"

class CSequencer;

// False without a current program.
bool renameProgram(CSequencer* seq, const CStr& name);
