// The key command lookup every component window dispatches through.
#include "engine/engine_links.h"
#include "framework/base/list.h"
#include "framework/gui/key_names.h"

namespace {

const int kModifierMask = 16 | 32 | 64;  // Shift, Ctrl, Alt

int upperKey(int key) { return key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key; }

}  // namespace

// The first entry in list order that fits wins, so an earlier entry hides a later one with the
// same key. Letters match in either case, and modifier bits outside the mask are ignored on both
// sides. An entry whose context is below 1 fits every context.
CKeyCommand* findKeyCommand(CList* table, int key, int modifiers, int context) {
    if (!table) return nullptr;
    const int mods = modifiers & kModifierMask;
    CListNode* n = nullptr;
    while (CKeyCommand* k = static_cast<CKeyCommand*>(table->next(n))) {
        // An entry with key 0 is skipped, so a call with key 0 finds nothing.
        if (k->key == 0 || upperKey(k->key) != upperKey(key)) continue;
        if ((k->modifiers & kModifierMask) != mods) continue;
        if (k->context >= 1 && k->context != context) continue;
        return k;
    }
    return nullptr;
}

CStr keyCommandName(const CKeyCommand* command, const char* separator) {
    return command ? keyCombinationName(command->key, command->modifiers, separator) : CStr();
}

CKeyCommand* commandWithKey(CList* table, const CStr& command, int context) {
    if (!table) return nullptr;
    CListNode* n = nullptr;
    // An entry counts only if looking up its own key leads back to it.
    while (CKeyCommand* k = static_cast<CKeyCommand*>(table->next(n)))
        if (k->command == command && k->key != 0 && findKeyCommand(table, k->key, k->modifiers, context) == k)
            return k;
    return nullptr;
}
