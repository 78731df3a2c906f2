/*
 * Fills a project's command list with the built-in shortcuts and lets text lines change their
 * keys. buildKeyCommands appends one CKeyCommand for each table row through addKeyCommand;
 * applyShortcutOverrides then passes each line to applyShortcutLine, which looks the command up by
 * name. Overrides change entries that are already in the list and never add one, so the table has
 * to be built first.
 */
#include "app/key_commands.h"

#include "engine/engine_links.h"
#include "engine/project.h"
#include "framework/base/str_list.h"

namespace {

// One row of the built-in table. The command text is what an override line is matched against, so
// renaming it leaves a user's existing line for it without effect.
struct DefaultCommand {
    const char* command;
    const char* caption;  // null: the interface word "Save as" + "..."
    // Ordinary keys hold their character, letters in lower case; special keys hold a negative
    // code. The "tempo-track" row holds 0.
    int32_t key;
    // The modifier bits joined by or: Ctrl with Shift is 32 | 16 = 48, the same number an override
    // line uses.
    int32_t modifiers;
    int32_t context;
};

// Key codes of special keys: F1 -15 .. F12 -26, Return -9, Delete -7,
// Page Up -12, Page Down -13.
const DefaultCommand defaults[kDefaultKeyCommands] = {
    {"mixer", "Mixer", -23, 0, 0},
    {"browser", "Browser", -17, 0, 0},
    {"setup", "Setup", -20, 0, 0},
    {"find", "Find", 'f', keyCtrl, 0},
    {"edit", "Edit", 'e', keyCtrl, 0},
    {"editinplace", "Edit in-place", 'e', 0, 0},
    {"rename", "Rename", 'r', keyCtrl, 0},
    {"render", "Export Project", -19, 0, 0},
    {"priorpage", "Prior page", -15, 0, 0},
    {"nextpage", "Next page", -16, 0, 0},
    {"priorprog", "Prior Program", '8', 0, 0},
    {"nextprog", "Next Program", '9', 0, 0},
    {"metronome", "Metronome", 'c', 0, 0},
    {"new", "New...", 'n', keyCtrl, contextFile},
    {"open", "Open...", 'o', keyCtrl, contextFile},
    {"save", "Save", 's', keyCtrl, contextFile},
    {"saveas", nullptr, 's', keyCtrl | keyShift, contextFile},
    {"openlast", "Open last", 'l', keyCtrl, contextFile},
    {"undo", "Undo", 'z', keyCtrl, contextEdit},
    {"redo", "Redo", 'y', keyCtrl, contextEdit},
    {"duplicate", "Duplicate", 'd', keyCtrl, contextEdit},
    {"append", "Append", 'd', keyCtrl | keyShift, contextEdit},
    {"delete", "Delete", -7, 0, contextEdit},
    {"selectAll", "Select All", 'a', keyCtrl, contextEdit},
    {"selectInvert", "Invert selection", 'a', keyCtrl | keyShift, contextEdit},
    {"cut", "Cut", 'x', keyCtrl, contextEdit},
    {"copy", "Copy", 'c', keyCtrl, contextEdit},
    {"paste", "Paste", 'v', keyCtrl, contextEdit},
    {"play", "Play", -9, 0, contextTransport},
    {"record", "Record", 'r', 0, contextTransport},
    {"stop", "Stop", '0', 0, contextTransport},
    {"loop", "Loop", 'l', 0, contextTransport},
    {"rewind", "Rewind to start", '3', 0, contextTransport},
    {"rewindToPlay", "Rewind to last play", '5', 0, contextTransport},
    {"preview", "Note preview", 'p', 0, 4},
    {"mute", "Mute", 'm', 0, 4},
    {"solo", "Solo", 's', 0, 4},
    {"mutepart", "Mute part", 'm', keyCtrl, 4},
    {"zoomin", "Zoom in", '+', 0, 0},
    {"zoomout", "Zoom out", '-', 0, 0},
    {"opencomp", "Show track comp", ' ', keyCtrl, 4},
    {"editexternal", "Edit external", 'e', keyCtrl | keyShift, 4},
    {"splitatcursor", "Split at cursor", 'k', keyCtrl, 4},
    {"insertbars", "Insert bars", 'i', keyShift, 4},
    {"removebars", "Remove bars", 'r', keyShift, 4},
    {"leftlocator", "Left locator", '1', 0, 0},
    {"rightlocator", "Right locator", '2', 0, 0},
    {"playselection", "Play selection", -9, keyShift, 0},
    {"loopselection", "Loop selection", 'p', keyCtrl, 0},
    {"chstrip", "Channel strip", -21, 0, 4},
    {"addtrack", "Add track", 'i', keyCtrl, 4},
    {"zoomselection", "Zoom selection", '+', keyCtrl | keyShift, 4},
    {"quantize", "Quantize", 'q', keyCtrl, 0},
    {"snap", "Snap", 'x', 0, 4},
    {"snapPrior", "Snap prior", 'x', keyCtrl | keyShift, 4},
    {"snapNext", "Snap next", 'x', keyShift, 4},
    {"autoscroll", "Autoscroll", 'j', 0, 4},
    {"nextbeat", "Next beat", '6', 0, 0},
    {"priorbeat", "Prior beat", '4', 0, 0},
    {"octup", "Scroll octave up", -12, 0, 4},
    {"octdown", "Scroll octave down", -13, 0, 4},
    {"freeze", "Freeze", 'f', keyCtrl, 4},
    {"glue", "Glue", 'g', keyCtrl, 4},
    {"unghost", "Un-ghost", 'u', keyCtrl, 4},
    {"objectbar", "Object-bar", 'o', 0, 4},
    {"markers", "Markers", 't', 0, 4},
    {"addmarker", "Add marker", 't', keyCtrl, 4},
    {"deletemarker", "Delete marker", 't', keyCtrl | keyShift, 4},
    {"priormarker", "Prior marker", '<', 0, 4},
    {"nextmarker", "Next marker", 'z', 0, 4},
    {"timesig", "Time signature", 'h', 0, 4},
    {"timesig-add", "Add time signature", 'h', keyCtrl, 4},
    {"tempo-track", "Tempo track", 0, 0, 4},
    {"bounce", "Bounce to new track", 'b', keyCtrl, 4},
    {"crossfade", "Crossfade", 'x', keyShift, 4},
    {"steprec", "Step record", -18, 0, 4},
    {"trackzoomin", "Zoom in track edit", '+', keyCtrl, 4},
    {"trackzoomout", "Zoom out track edit", '-', keyCtrl, 4},
    {"showparams", "Show track params", 'p', keyShift, 4},
};

}  // namespace

// Takes the context first, while the CKeyCommand constructor takes it last. Nothing checks for an
// existing entry of the same name: a second call adds a second one, and an override then changes
// both. The returned pointer is the object that the list holds.
CKeyCommand* addKeyCommand(CProject* project, int32_t context, const char* command, CStr caption, int32_t key,
                           int32_t modifiers) {
    CKeyCommand* k = new CKeyCommand(CStr(command), caption, key, modifiers, context);
    project->keyCommands.add(k);
    return k;
}

// Appends without clearing the list, so a second call on the same project would double every
// command.
void buildKeyCommands(CProject* project) {
    // The loop visits kDefaultKeyCommands rows. Adding a row without raising that constant does
    // not compile; a constant larger than the table would leave zeroed rows at the end, with a
    // null command name.
    for (const DefaultCommand& d : defaults)
        addKeyCommand(project, d.context, d.command, d.caption ? CStr(d.caption) : CStr("Save as") + CStr("..."),
                      d.key, d.modifiers);
}

// For example "save=48,115" splits at "=" into the name "save" and the value "48,115"; the comma
// at index 2 then gives modifiers 48 (Ctrl and Shift) and key 115 ('s').
void applyShortcutLine(CList* table, const CStr& line) {
    int eq = line.find("=");
    if (eq < 0) return;
    CStr name = line.mid(0, eq).trim();
    CStr value = line.mid(eq + 1, -1);
    int comma = value.find(",");
    if (comma < 0) return;
    int32_t mods = 0, key = 0;
    // Each half is parsed on its own, so "save=x,115" keeps the old modifiers and still sets the
    // key.
    bool hasMods = parseWholeInt(value.mid(0, comma), &mods);
    bool hasKey = parseWholeInt(value.mid(comma + 1, -1), &key);
    CListNode* n = nullptr;
    // n keeps the place in the list between calls and starts at null for the first entry. The walk
    // goes on after a match, so that every entry of that name gets the same numbers.
    while (CKeyCommand* k = static_cast<CKeyCommand*>(table->next(n))) {
        if (k->command != name) continue;
        if (hasMods) k->modifiers = mods;
        if (hasKey) k->key = key;
    }
}

// Lines are applied in list order: when two of them set the same number of one command, the later
// one wins. A line that cannot be read does not stop those after it.
void applyShortcutOverrides(CList* table, CStrList* lines) {
    for (int i = 0; i < lines->count(); ++i) applyShortcutLine(table, lines->getAt(i));
}
