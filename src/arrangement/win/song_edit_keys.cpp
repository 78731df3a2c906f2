// The song window's editing keys: Ctrl+arrows nudge the selection, Insert,
// Home and End step-record, End moves to the song's end, comma and period
// page the view left and right while held.
#include "arrangement/edit_keys.h"
#include "arrangement/win/song_view.h"
#include "engine/project.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/model/sequencer.h"

bool CSongView::handleEditKey(int key, int modifiers) {
    const bool ctrl = (modifiers & modCtrl) != 0, alt = (modifiers & modAlt) != 0;
    // The arrows, comma and period want the keyboard focus.
    const bool focused = hasKeyboardFocus(this);
    const bool arrow = key == keyLeft || key == keyRight || key == ::keyUp || key == ::keyDown;
    if (!focused && (arrow || key == ',' || key == '.')) return false;
    if (ctrl && !alt && arrow) {
        const int32_t keys = (modifiers & modShift) ? 12 : 1;
        const int32_t dx = key == keyLeft ? -1 : key == keyRight ? 1 : 0;
        const int32_t dy = key == ::keyUp ? keys : key == ::keyDown ? -keys : 0;
        if (nudgeSelection(sequencer, &rows, dx, dy)) sequencer->raiseChange(changeSeqParts | changeSeqSelection);
        return true;
    }
    if (ctrl || alt) return false;
    switch (key) {
    case keyInsert: return insertStepAtCursor(sequencer);
    case keyHome: return moveStepCursorToEdge(sequencer, false);
    case keyEnd:
        if (moveStepCursorToEdge(sequencer, true)) return true;
        if (sequencer->project) sequencer->project->setPosition(songEndTick(sequencer));
        return true;
    case ',':
        hScroll->setAutoRepeat(scrollPageBack);
        return true;
    case '.':
        hScroll->setAutoRepeat(scrollPageForward);
        return true;
    default: return false;
    }
}

bool CSongView::handleKeyUp(CControl*, int* keyArg, int) {
    const int key = keyArg ? *keyArg : 0;
    if (key == 0) return modifierDuringMove();
    if ((key != ',' && key != '.') || !hasKeyboardFocus(this)) return false;
    hScroll->setAutoRepeat(scrollNone);
    return true;
}
