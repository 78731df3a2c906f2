// The grid's part menu "Process" and "Add chord" sub-menus: the entries of
// the menu bar's part menu (part_menu_functions.h), run as it runs them.

#include "arrangement/external_editor.h"
#include "arrangement/part_menu_functions.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "framework/gui/menu.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Into the single selected part, at the key and tick the menu was opened at.
void onChord(CSongView* v, CControl* c) {
    CMenuItem* item = dynamic_cast<CMenuItem*>(c);
    CPart* part = v->sequencer->singleSelectedPart();
    if (item && part && part->type == kPartMidi) v->sequencer->addChordFromMenu(item->text, part);
}

}  // namespace

void addPartMenuFunctions(CSongView* v, CMenu* menu, int32_t x, int32_t y) {
    CSequencer* seq = v->sequencer;
    const CStr editor = externalAudioEditorPath();
    const std::vector<CPartFunctionEntry> entries = partMenuProcessEntries(seq, editor, usableEditorPath(editor));
    if (!entries.empty()) addPartFunctionItems(v, menu->addSubMenu(CStr("Process")), entries);
    CPart* part = nullptr;
    CTrack* track = nullptr;
    seq->singleSelectedPartAndTrack(&part, &track);
    CEditState* s = v->editState;
    if (!part || !track || part->type != kPartMidi || !s->inTrack) return;
    seq->pendingChordKey = partMenuChordKey(s->noteScroll, s->laneOriginY, y, track->noteRowHeight);
    seq->pendingChordTick =
        partMenuChordTick(x, s->partOriginX, s->zoom, seq->grid ? seq->grid->snapStep() : 1);
    CMenu* chords = menu->addSubMenu(CStr("Add chord"));
    for (const CStr& name : chordNames(seq->pendingChordKey))
        chords->addItem(menuItemNormal, name, new CDelegate(v, &onChord));
}
