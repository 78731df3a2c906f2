#pragma once
// Digit keys while patterns play: '1'..'9' name markers 1..9 and '0'
// marker 10, plus 10 with Ctrl, 20 with Alt, 30 with both.

#include <cstdint>

class CMarkerPart;
class CProgram;

// The marker's index in the program's marker list, or -1 for a key that
// names none.
int32_t patternKeyIndex(int32_t key, int32_t modifiers);
// The marker the key names, or null when the list has no marker there (a
// jump to nothing).
CMarkerPart* patternKeyMarker(CProgram* program, int32_t key, int32_t modifiers);
