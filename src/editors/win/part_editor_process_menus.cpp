// The part editor's "Process" and "Add chord" sub-menus: the part
// functions of the edited part's kind (the song window's lists,
// part_function_menus.h) and the chords on the pressed key.
#include <vector>

#include "arrangement/part_function_menus.h"
#include "arrangement/external_editor.h"
#include "arrangement/win/song_edit_commands.h"
#include "editors/editor_commands.h"
#include "editors/win/part_editor.h"
#include "framework/gui/menu.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

void onFunction(CPartEditor* editor, CControl* item) {
    if (editor && editor->comp && item) runPartFunction(editor->comp->sequencer, editor, item->tag, item->data);
}

// The chord at the key and tick the menu was opened at, into the edited part.
void onChord(CPartEditor* editor, CControl* item) {
    CMenuItem* it = dynamic_cast<CMenuItem*>(item);
    CSequencer* seq = editor && editor->comp ? editor->comp->sequencer : nullptr;
    CPart* part = seq ? editor->heldPart() : nullptr;
    if (it && part) seq->addChordFromMenu(it->text, part);
}

}  // namespace

void fillPartEditorSubMenu(CMenu* menu, int32_t id, CPartEditor* editor) {
    CSequencer* seq = editor && editor->comp ? editor->comp->sequencer : nullptr;
    CPart* part = seq ? editor->heldPart() : nullptr;
    if (!menu || !part) return;
    if (id == kMenuAddChord) {
        for (const CStr& name : chordNames(seq->pendingChordKey))
            menu->addItem(menuItemNormal, name, new CDelegate(editor, &onChord));
        return;
    }
    std::vector<CPartFunctionEntry> entries;
    // The editor's own record, not the song window's selection: one audio
    // part, no multi-clip part, no clips counted, and the sequencer's edit
    // range for the audio functions.
    CPartSummary summary;
    summary.audioParts = 1;
    if (id == kMenuProcessAudio && seq->editState) {
        summary.rangeStart = seq->editState->rangeStart;
        summary.rangeEnd = seq->editState->rangeEnd;
    }
    if (id == kMenuProcessMidi) entries = part->type == kPartDrum ? drumFunctionEntries() : midiFunctionEntries(summary);
    if (id == kMenuProcessAudio) {
        const CStr editorPath = externalAudioEditorPath();
        entries = audioFunctionEntries(summary, editorPath, usableEditorPath(editorPath));
    }
    for (const CPartFunctionEntry& e : entries) {
        if (e.kind == kFunctionSeparator) {
            menu->addItem(menuItemSeparator, CStr(), nullptr);
            continue;
        }
        CMenuItem* item = menu->addItem(menuItemNormal, e.text, new CDelegate(editor, &onFunction));
        item->tag = e.kind;
        item->data = e.index;
    }
}
