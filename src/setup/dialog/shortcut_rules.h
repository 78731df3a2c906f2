#pragma once
// The Shortcuts page's rules: the groups of the action tree and how a
// command takes the key field's text and the modifier ticks, each change
// recorded in [shortcuts] as name = modifiers,key (decimal) so that the
// main window applies it again at the next start.

#include <cstdint>

#include "framework/base/str.h"

class CKeyCommand;

constexpr int kShortcutGroups = 5;
// "Common" 0, "File" -3, "Edit" -2, "Transporter" -1, "Sequencer" 4.
const char* shortcutGroupName(int group);
int32_t shortcutGroupContext(int group);
// The group holding commands of that context, -1 for none.
int shortcutGroupOf(int32_t context);

// "32,83" for Ctrl with the key S.
CStr shortcutValue(const CKeyCommand* command);
void writeShortcut(const CKeyCommand* command);

// The key field's text given to the command, at every keystroke and when
// the focus leaves the field: the key it names (0 for a name of no key,
// which takes the key away) becomes the command's key and the line is
// written, also when the key stays as it was. The name of the key the
// command has already keeps it as held (a letter in either case, the
// character "*"); an empty text changes and writes nothing. True when the
// key changed.
bool takeShortcutKeyText(CKeyCommand* command, const CStr& text);
// Toggles Shift (16), Ctrl (32) or Alt (64) and writes the line; bits
// other than these three, which a damaged settings line may have left,
// are dropped.
void toggleShortcutModifier(CKeyCommand* command, int32_t bit);
