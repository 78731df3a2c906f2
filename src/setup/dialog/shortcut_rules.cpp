#include "setup/dialog/shortcut_rules.h"

#include "editing/library_settings.h"
#include "engine/engine_links.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/key_names.h"

namespace {

struct CShortcutGroup {
    const char* name;
    int32_t context;
};

// Contexts of the key table: 0 common, -3 file, -2 edit, -1 transport,
// otherwise a component type (4 the sequencer).
const CShortcutGroup kGroups[kShortcutGroups] = {
    {"Common", 0}, {"File", -3}, {"Edit", -2}, {"Transporter", -1}, {"Sequencer", 4},
};

const int32_t kModifierBits = modShift | modCtrl | modAlt;

}  // namespace

const char* shortcutGroupName(int group) { return group >= 0 && group < kShortcutGroups ? kGroups[group].name : ""; }

int32_t shortcutGroupContext(int group) { return group >= 0 && group < kShortcutGroups ? kGroups[group].context : 0; }

int shortcutGroupOf(int32_t context) {
    for (int g = 0; g < kShortcutGroups; ++g)
        if (kGroups[g].context == context) return g;
    return -1;
}

CStr shortcutValue(const CKeyCommand* command) {
    return intToStr(command->modifiers) + CStr(",") + intToStr(command->key);
}

void writeShortcut(const CKeyCommand* command) { writeSetting(CStr("shortcuts"), command->command, shortcutValue(command)); }

bool takeShortcutKeyText(CKeyCommand* command, const CStr& text) {
    if (!command || text.isEmpty()) return false;
    const int32_t key = keyNameToCode(text);
    // Letters are stored in either case and "*" names the pad's key: the
    // name of the key the command has keeps the key as it is held.
    const bool same = key == command->key || (key != 0 && keyCodeToName(key) == keyCodeToName(command->key));
    if (!same) command->key = key;
    writeShortcut(command);
    return !same;
}

void toggleShortcutModifier(CKeyCommand* command, int32_t bit) {
    if (!command || (bit & kModifierBits) == 0) return;
    command->modifiers = (command->modifiers & kModifierBits) ^ (bit & kModifierBits);
    writeShortcut(command);
}
