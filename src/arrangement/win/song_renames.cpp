// The song view's "Rename...": a "Rename" prompt starting with the first
// selected name; OK gives the typed name to the selected parts or tracks.
#include "arrangement/selection_renames.h"
#include "arrangement/win/song_edit_commands.h"
#include "arrangement/win/song_view.h"
#include "framework/gui/input_dialog.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/sequencer.h"

void renameFromPrompt(CSongView* view, int kind) {
    if (!view) return;
    CSequencer* seq = view->sequencer;
    const CRenameTargets targets = renameTargets(seq, shownLanes(seq), static_cast<CRenameKind>(kind));
    if (!targets.parts && !targets.tracks) return;
    CInputDialog dialog(view, CStr("Rename"), targets.text);
    if (!dialog.runModal()) return;
    // A step applied while the prompt ran may have changed the selection or
    // the shown lanes: the name goes to what is selected and shown now.
    const std::vector<CLane*> shown = shownLanes(seq);
    const CRenameTargets now = renameTargets(seq, shown, static_cast<CRenameKind>(kind));
    if (now.parts != targets.parts) return;
    applyRename(seq, shown, now, dialog.getText());
    view->trackList->repaint();
    view->grid->repaint();
}
