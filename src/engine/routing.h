#pragma once
// Routing seen from an output: the cables it feeds, and the text and menu
// of a mixer strip's output selector (see also CProject's routing
// commands, routing_commands.cpp).

#include "framework/base/list.h"
#include "framework/base/str.h"

class CBase;
class CComp;
class CControl;
class CMidiBuffer;

// Every MIDI cable whose source pin is pin: comp's incoming cables, then its
// children's, recursively, then (for the project root) the FX buses'.
void collectMidiCablesFrom(CComp* comp, CMidiBuffer* pin, CList* out);
// The same walk for MIDI cables from a MIDI output pin and audio cables
// from an output channel (a component's MIDI cables before its audio ones).
void collectCablesFrom(CComp* comp, CBase* key, CList* out);
// What an output (an output channel or MIDI output pin) feeds: for an Audio
// Out its device channels ("Out 1 + Out 2"), else the inputs its cables
// reach, "Target pin" joined by " + "; "" when it feeds nothing.
CStr outputSelectorText(CBase* output);
// The output selector's popup (left or right press) at the widget's lower
// left: an Audio Out's device channels, checked where assigned, or the
// output's connection menu; a choice is an undo step (Windows build only).
void outputSelectorMenu(CControl* widget, CBase* output, int buttons);

