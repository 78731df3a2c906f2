// The part editor's commands, delete and the lane's right-click menu.
#include <cstring>

#include "editing/editor_delete.h"
#include "editing/event_edit.h"
#include "editors/editor_commands.h"
#include "editing/win/object_bar.h"
#include "editors/win/event_list_view.h"
#include "editors/win/part_editor.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/app.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "editing/lane_edit.h"

namespace {

// Carries out the part editor's commands, from selection edits and view toggles to octave steps
// and the lane's right-click menu. Commands that edit the part fetch it anew through heldPart(),
// hand the work to shared editing functions and then raise change bits, from which the window
// refreshes in its idle. laneMenu() stores the chord position in the sequencer and gives each
// plain entry its id as tag; onMenuItem() later switches on that tag. The helper here yields an
// empty label when there is no project or no step at the index.
CStr stepLabel(CProject* root, int32_t index) {
    CUndoAction* step = root ? static_cast<CUndoAction*>(root->undoList.getAt(index)) : nullptr;
    return step ? step->label : CStr();
}

}  // namespace

// The target is only tested for null, which tells a cut from a plain delete; the events always
// come from the held part.
void CPartEditor::deleteSelection(CPart* target) {
    CPart* part = heldPart();
    CSequencer* seq = comp->sequencer;
    if (!part) return;
    if (app) app->cursorOverride = 2;  // the wait cursor
    deleteEditorSelection(seq, part, target != nullptr);
    if (app) app->cursorOverride = 0;
    comp->raiseChange(changeSeqParts | changeSeqSelection);
}

void CPartEditor::invertSelection() {
    CPart* part = heldPart();
    if (!part) return;
    invertEventSelection(comp->sequencer, part);
    comp->raiseChange(0x1080);
}

void CPartEditor::quantize() { quantizeEditedPart(comp->sequencer, heldPart(), editState); }

void CPartEditor::toggleObjectBar() {
    objectBar->visible = !objectBar->visible;
    resize();
    repaint();
}

void CPartEditor::toggleEventList() {
    // A hidden list counts as width 0 whatever its width field says. The remembered width is
    // passed by address so that it outlasts the hiding, and a result of 0 means hidden.
    const int32_t w = toggledEventListWidth(eventList->visible ? eventList->width : 0, &eventListRemembered);
    eventList->width = w;
    eventList->visible = w > 0;
    resize();
    repaint();
}

void CPartEditor::toggleAutoscroll() {
    // Flips the lowest bit only, so other bits of the option survive.
    if (comp->sequencer) comp->sequencer->options[kOptAutoscroll] ^= 1;
}

void CPartEditor::toggleNoteNames() {
    if (!comp->sequencer) return;
    comp->sequencer->options[kOptNoteNames] ^= 1;
    comp->sequencer->raiseChange(changeSeqParts);
}

void CPartEditor::toggleRememberNoteSettings() {
    if (!comp->sequencer) return;
    comp->sequencer->options[kOptNoteSettings] ^= 1;
    comp->sequencer->raiseChange(changeSeqParts);
}

// Like every command but the switches and the show/hide toggles, nothing
// without an edited part: step recording the song view started stays.
void CPartEditor::toggleStepRecord() {
    CPart* part = heldPart();
    if (part && toggleStepRecording(comp->sequencer, part)) comp->raiseChange(changeSeqParts);
}

void CPartEditor::splitAtCursor() { splitEditedPartAtPosition(comp->sequencer, heldPart()); }

void CPartEditor::octaveDown() {
    CPart* part = heldPart();
    if (!part || part->type != kPartMidi) return;
    // Lower notes lie further down, so an octave down adds twelve rows: 120 pixels at a note
    // height of 10. onVScroll() is then called directly to apply the new position.
    vScroll->setPosition(vScroll->position + 12 * noteHeight);
    onVScroll(vScroll);
    CSequencer* seq = comp->sequencer;
    // The step cursor moves along only while it stands in a part.
    if (seq && seq->stepCursor.part()) {
        seq->stepCursor.setNote(stepNoteAfterOctave(seq->stepCursor.note(), -12));
        seq->raiseChange(changeSeqParts);
    }
}

void CPartEditor::octaveUp() {
    CPart* part = heldPart();
    if (!part || part->type != kPartMidi) return;
    vScroll->setPosition(vScroll->position - 12 * noteHeight);
    onVScroll(vScroll);
    CSequencer* seq = comp->sequencer;
    if (seq && seq->stepCursor.part()) {
        seq->stepCursor.setNote(stepNoteAfterOctave(seq->stepCursor.note(), 12));
        seq->raiseChange(changeSeqParts);
    }
}

void CPartEditor::onMenuItem(CControl* item) {
    CProject* root = comp->sequencer ? comp->sequencer->project : nullptr;
    switch (item->tag) {
    case kMenuUndo:
        if (root) root->undo();
        break;
    case kMenuRedo:
        if (root) root->redo();
        break;
    case kMenuQuantize: quantize(); break;
    case kMenuSplit: splitAtCursor(); break;
    case kMenuStepRecord: toggleStepRecord(); break;
    case kMenuDelete: deleteSelection(nullptr); break;
    default: break;
    }
    // Raised for every entry, on top of whatever the command itself raised.
    comp->raiseChange(changeSeqParts);
}

void CPartEditor::laneMenu(int32_t x, int32_t y) {
    CSequencer* seq = comp->sequencer;
    CPart* part = heldPart();
    if (!app || !seq) return;
    CProject* root = seq->project;
    const int32_t index = root ? root->undoIndex : -1;
    // The chord entries' key and tick: the row and the tick under the mouse.
    if (part && part->type == kPartMidi && noteHeight > 0) {
        // Whole rows by integer division: y 45 at note height 10 is row 4. The height test above
        // keeps the divisor from being zero.
        seq->pendingChordKey = chordKeyForRow(y / noteHeight);
        seq->pendingChordTick = snapToGrid(editState->grid->snapStep(), laneTickAt(editState, x), false);
    }
    CMenu* menu = new CMenu(app, this);
    // The step at undoIndex names the undo entry, the one after it the redo entry.
    for (const CLaneMenuEntry& e : laneMenuEntries(seq, part, stepLabel(root, index), stepLabel(root, index + 1))) {
        if (e.id == kMenuSeparator) {
            menu->addItem(menuItemSeparator, CStr(), nullptr);
            continue;
        }
        if (e.id == kMenuProcessMidi || e.id == kMenuAddChord || e.id == kMenuProcessAudio) {
            CMenu* sub = menu->addSubMenu(e.text);
            // Without a registered filler the sub-menu stays empty.
            if (sub && subMenuFiller) subMenuFiller(sub, e.id, this);
            continue;
        }
        CMenuItem* item = menu->addItem(menuItemNormal, e.text, new CDelegate(this, &CPartEditor::onMenuItem));
        if (item) {
            item->tag = e.id;
            item->checkMark = e.checked;
        }
    }
    // The popup opens at the pointer's own position; x and y are lane coordinates and serve only
    // the chord entries.
    const CPoint at = cursorPosition();
    menu->move(at.x, at.y);
    menu->deleteOnClose = true;
    menu->showPopup();
}
