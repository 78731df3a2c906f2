#pragma once
// The names of key codes as the user reads and types them (menus show a
// command's key, the Shortcuts page edits it): "ENTER", "F5", "SPACE", or
// the one character of a character key, upper-cased.

#include <cstdint>

#include "framework/base/str.h"

// The key's name; "" for 0 and for a code that has no name.
CStr keyCodeToName(int32_t key);
// The code a name gives, compared upper-cased ("RETURN" also gives the
// code of "ENTER"); a single character gives its own code (0..255), the
// upper-case one for a letter; any other text gives 0. Every name
// keyCodeToName gives reads back to a code with that name.
int32_t keyNameToCode(const CStr& name);
// A key with its modifiers as the user reads it: the names of the held
// modifiers (16 "SHIFT", 32 "CTRL", 64 "ALT", in the order CTRL, SHIFT,
// ALT), then the key's name, joined by the separator ("CTRL+SHIFT+S"
// with "+"); "" for a key without a name.
CStr keyCombinationName(int32_t key, int32_t modifiers, const char* separator);
