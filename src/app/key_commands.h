#pragma once
// The project's key command table: the built-in shortcuts and the user's
// overrides from [shortcuts]. Command names are the shared vocabulary of
// keys, menus and buttons; each component window interprets those it knows.

#include <cstdint>

#include "framework/base/str.h"

class CList;
class CProject;
class CStrList;
class CKeyCommand;

// Modifier bits and contexts of the table.
enum { keyShift = 16, keyCtrl = 32, keyAlt = 64 };
enum { contextCommon = 0, contextTransport = -1, contextEdit = -2, contextFile = -3 };

constexpr int kDefaultKeyCommands = 79;

CKeyCommand* addKeyCommand(CProject* project, int32_t context, const char* command, CStr caption, int32_t key,
                           int32_t modifiers);
// Appends the built-in table in its order (once, when the main window is
// built; the overrides come after).
void buildKeyCommands(CProject* project);
// One "[shortcuts]" line: "name=modifiers,key". Every command of that
// exact name takes the numbers that parse; a line without "=" or a value
// without "," changes nothing.
void applyShortcutLine(CList* table, const CStr& line);
void applyShortcutOverrides(CList* table, CStrList* lines);
