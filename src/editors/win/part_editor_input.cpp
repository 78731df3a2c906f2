// The part editor's keyboard column (piano keys, drum rows) and its
// controller lane with the header that chooses and adds lanes.
#include <cstdlib>

#include "arrangement/paint_record.h"
#include "arrangement/selection_edits.h"
#include "arrangement/win/lane_add_popup.h"
#include "editing/lane_captions.h"
#include "editing/lane_edit.h"
#include "editing/lane_values.h"
#include "editing/win/canvas_sink.h"
#include "editors/keyboard_column_input.h"
#include "editors/lane_area_paint.h"
#include "editors/part_edit_actions.h"
#include "editors/part_editor_view.h"
#include "editors/win/event_list_view.h"
#include "editors/win/part_editor.h"
#include "editing/win/object_bar.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/app.h"
#include "framework/gui/button.h"
#include "framework/gui/canvas.h"
#include "framework/gui/combo_box.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/look.h"
#include "framework/gui/look_elements.h"
#include "framework/gui/menu.h"
#include "framework/gui/scroll_bar.h"
#include "instruments/sound.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/drum_rows.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

// Keyboard column.

void CPartEditor::keyboardMouseDown(CControl*, int x, int y, int flags) {
    CPart* part = editedPart();
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    // Nothing below runs unless the song still holds the edited part, so a press after the part
    // has gone neither sounds nor selects anything.
    if (!part || !track || !seq || !seq->holdsPart(part)) return;
    if (track->trackType == kTrackDrum) {
        // Rows are looked up in content pixels, so the scroll position is added to the pointer's
        // y: a press at y 30 with the column scrolled by 100 looks up 130. The release does the
        // same sum.
        const CDrumRowTarget t = drumRowAt(track, y + vScroll->position);
        // Only the audition acts at the press. The row's toggle and its parameter menu wait for
        // keyboardMouseUp, which works out the row again from the release point.
        if (drumRowPress(t, x) == kDrumRowAudition)
            seq->previewSound(static_cast<CSampleSound*>(t.pad), 1.0f);
        return;
    }
    const int32_t key = pianoKeyAt(y + vScroll->position, noteHeight);
    if (flags & modCtrl) {
        // Exactly the notes of that key end up selected, in every list.
        selectNotesWithKey(part, key, true);
        raiseChanges(changeSeqParts);
        return;
    }
    // The track sounds the key until the release (or the window closes).
    releasePlayedKeys();
    // The request is a single byte in the track's table, written atomically because another thread
    // may read it while playing. Relaxed order is enough as long as the byte carries the whole
    // message; it would not publish other data written beside it.
    __atomic_store_n(&track->keyboardNotes[key], static_cast<uint8_t>(100), __ATOMIC_RELAXED);
    // The track itself is remembered, not looked up again at the release, so the key is stopped on
    // the track that got it even if another part is being edited by then.
    playedTrack = track;
}

// The remembered track may have left the song since the press, so it is looked up in the track
// list before it is used. Clearing the pointer makes a second call harmless, which lets both the
// press and the release call this without asking whether a key is down.
void CPartEditor::releasePlayedKeys() {
    // Every request goes at the release, sounded yet or not: none may sound on.
    if (playedTrack && comp->sequencer && comp->sequencer->tracks.indexOf(playedTrack) >= 0)
        stopPreviewNotes(playedTrack);
    playedTrack = nullptr;
}

void CPartEditor::keyboardMouseUp(CControl*, int x, int y, int flags) {
    // This comes before the checks: an early return for a missing part or a piano column must not
    // leave the key sounding.
    releasePlayedKeys();
    CPart* part = editedPart();
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    if (!part || !track || !seq || !seq->holdsPart(part) || track->trackType != kTrackDrum) return;
    const CDrumRowTarget t = drumRowAt(track, y + vScroll->position);
    switch (drumRowRelease(t, x, (flags & mouseLeft) != 0)) {
    case kDrumRowToggle:
        // Opening or closing a row changes the height of all rows together, so the scroll ranges
        // are brought up to date before the lanes are painted again.
        toggleDrumRowExpanded(t.pad, track, seq);
        updateScrollRanges();
        repaintLanes();
        break;
    case kDrumRowParamMenu: {
        if (!app) break;
        CMenu* menu = new CMenu(app, this);
        const int32_t current = padStepParam(t.pad);
        for (int32_t i = 0; i < 3; ++i) {
            CMenuItem* item = menu->addItem(menuItemNormal, CStr(drumStepParamName(i)),
                                            new CDelegate(this, &CPartEditor::onDrumRowParamChosen));
            if (!item) continue;
            item->tag = i;
            // One item always carries the check mark: a parameter outside 0 to 2 counts as 0, so a
            // value of 5 marks the first item.
            item->checkMark = i == (current >= 0 && current < 3 ? current : 0);
        }
        // The handler receives only the chosen item, whose tag is the parameter number. The pad it
        // belongs to has to be kept here until then.
        paramMenuPad = t.pad;
        const CPoint at = cursorPosition();
        menu->move(at.x, at.y);
        // The popup outlives this method, so it is told to delete itself when it closes; nothing
        // here keeps a pointer to it.
        menu->deleteOnClose = true;
        menu->showPopup();
        break;
    }
    default: break;
    }
}

void CPartEditor::onDrumRowParamChosen(CControl* item) {
    CSound* pad = paramMenuPad;
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    // The pad may have gone while the menu was open.
    if (!pad || !track || !seq || drumPadIndex(track, pad) < 0) return;
    setPadStepParam(pad, item->tag);
    raiseChanges(0x90);
}

bool CPartEditor::keyboardWheel(CControl*, int, int, int modifiers, int delta, int extra) {
    if (modifiers & modCtrl) {
        // Only the first amount sizes the rows.
        if (delta < 0) setNoteHeight(noteHeight + 1);
        else if (delta > 0) setNoteHeight(noteHeight - 1);
    } else {
        // A wheel event that brings no first amount scrolls by the second one: delta 0 and extra
        // 40 take position 100 to 60. A first amount other than 0 wins, and the second is then
        // ignored.
        const int32_t amount = delta != 0 ? delta : extra;
        vScroll->setPosition(vScroll->position - amount);
        // The position is read back from the bar, not computed again, so the edit state holds what
        // the bar really took.
        editState->scroll.y = vScroll->position;
        repaintLanes();
        vScroll->repaint();
    }
    comp->raiseChange(changeSeqParts);
    return true;
}

// Controller lane.

CControllerLane* CPartEditor::currentControllerLane() {
    CPart* part = editedPart();
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    if (!part || !track || !seq || seq->tracks.indexOf(track) < 0) return nullptr;
    const int32_t n = track->controllerLanes.count;
    if (n == 0) return nullptr;
    // An index left over from a longer list is put back to 0 and stored in the track: with 3
    // lanes, an index of 3 becomes 0. After a result other than null, callers can use
    // currentLaneIndex as a valid index.
    if (track->currentLaneIndex < 0 || track->currentLaneIndex >= n) track->currentLaneIndex = 0;
    return static_cast<CControllerLane*>(track->controllerLanes.getAt(track->currentLaneIndex));
}

void CPartEditor::buildControllerLaneHeader() {
    // A rebuild while the list runs its handler keeps the list.
    if (laneChooser && pressed == laneChooser) return;
    controllerHeader->deleteChildren();
    // The chooser was a child of the header, so its pointer is cleared at once. The return below
    // for a missing track would otherwise leave it pointing at the old control.
    laneChooser = nullptr;
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    // The count is noted before the early return, with -1 for no track, so that this state differs
    // from a track with 0 lanes.
    headerLaneCount = track ? track->controllerLanes.count : -1;
    if (!track || !seq || seq->tracks.indexOf(track) < 0) return;
    CButton* plus = new CButton(this);
    plus->caption = "+";
    plus->name = "+";
    plus->tag = 3;
    plus->setBounds(4, 3, 16, 16);
    plus->onPaint = new CPaintDelegate(this, &CPartEditor::paintToolButton);
    plus->onChange = new CDelegate(this, &CPartEditor::onAddControllerLane);
    controllerHeader->addChild(plus);
    laneChooser = new CComboBox(this);
    laneChooser->mode = comboSpin;
    laneChooser->name = "controllerlanes";
    for (CControllerLane* l : listItems<CControllerLane>(track->controllerLanes))
        laneChooser->addItem(controllerLaneName(seq, l));
    currentControllerLane();  // holds the index to the list
    // List entries were added in lane order, so the track's index serves as the selection too. A
    // track without lanes selects nothing.
    laneChooser->selected = track->controllerLanes.count > 0 ? track->currentLaneIndex : -1;
    // The button spans 4 to 20 and is 16 wide, so the chooser starts at 28 and leaves a gap of 8.
    laneChooser->setBounds(plus->width + 12, 2, 128, 18);
    laneChooser->onChange = new CDelegate(this, &CPartEditor::onControllerLaneChosen);
    controllerHeader->addChild(laneChooser);
    controllerHeader->repaint();
}

void CPartEditor::onControllerLaneChosen(CControl*) {
    CTrack* track = editedTrack();
    if (!track || !laneChooser) return;
    // The list shows the lanes as they were when the header was built, so the choice is checked
    // against the track's present count before it becomes the index.
    if (laneChooser->selected >= 0 && laneChooser->selected < track->controllerLanes.count)
        track->currentLaneIndex = laneChooser->selected;
    controllerArea->repaint();
}

// The song view's lane menu for the track, below the "+" button.
void CPartEditor::onAddControllerLane(CControl* button) {
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    if (!track || !seq || seq->tracks.indexOf(track) < 0 || !app) return;
    CMenu* menu = new CMenu(app, this);
    menu->deleteOnClose = true;
    fillLaneAddPopup(menu, seq, track);
    const CRect r = button ? button->getRectInWindow() : CRect{0, 0, 0, 0};
    const CPoint origin = getPosition(false);
    // The button's rectangle is relative to the window, so the window's own position is added to
    // place the menu. Without a button the rectangle is empty and the menu opens at that position.
    menu->move(origin.x + r.left, origin.y + r.bottom);
    menu->showPopup();
}

void CPartEditor::paintHeaderBackground(CControl* sender, CCanvas* canvas, CRect) {
    drawSkinItem(canvas, makeRect(0, 0, sender->width, sender->height), &lookPanel, 0);
}

void CPartEditor::paintControllerLane(CControl*, CCanvas* canvas, CRect) {
    // laneView also copies both scroll positions into the edit state, so a paint brings them into
    // line with the bars.
    CLaneAreaView v = laneView(controllerArea);
    CSequencer* seq = comp->sequencer;
    CPart* part = editedPart();
    const CLaneAreaColors colors = laneAreaColorsFromLook();
    paintRecord->start(v.width, v.height);
    {
        // The walk only records, under the model lock.
        CProjectReadLock lock(seq ? seq->project : nullptr);
        // The lane stays null, and the view gets no part or track, when the song no longer holds
        // the part. The area is painted in that case too.
        CControllerLane* lane = nullptr;
        if (part && seq && seq->holdsPart(part)) {
            v.part = part;
            v.track = editedTrack();
            lane = currentControllerLane();
        }
        paintControllerLaneArea(paintRecord, v, lane, colors);
    }
    replayRecord(canvas);
}

void CPartEditor::controllerLaneMouseDown(CControl*, int x, int y, int flags) {
    CPart* part = editedPart();
    CTrack* track = editedTrack();
    CSequencer* seq = comp->sequencer;
    lastMouse = makePoint(x, y);
    lastMouseFlags = flags;
    if (!part || !track || !seq || !seq->holdsPart(part)) return;
    CControllerLane* lane = currentControllerLane();
    if (!lane) return;
    setFocusedChild(nullptr);
    editState->pendingUndo = nullptr;
    editState->laneKind = lane->laneKind;
    // Parameter lanes are identified by their automation list, all others by their number.
    // laneKind tells which of the two laneIndex holds, so the two fields must be set together.
    editState->laneIndex = lane->laneKind == kKindParam ? lane->automationList : lane->number;
    editState->controllerLane = lane;
    editState->partOriginX = 0;
    editState->laneOriginY = 0;
    editState->noteOffsetY = 0;
    editState->noteScroll = 0;
    editState->laneHeight = controllerArea->height;
    // Only x is scrolled in this area: a press at x 50 with a scroll of 200 starts at 250, while y
    // stays as it is. The edit state must be filled in before this call, which starts the edit
    // from it.
    beginLaneEdit(x + hScroll->position, y, flags, editState, part, seq, noteHeight, track);
    scrollPress = cursorPosition();
    controllerArea->repaint();
}

void CPartEditor::controllerLaneMouseMove(CControl*, int x, int y, int flags) {
    lastMouse = makePoint(x, y);
    lastMouseFlags = flags;
    CPart* part = editedPart();
    CSequencer* seq = comp->sequencer;
    if (!part || !seq || !seq->holdsPart(part) || !currentControllerLane()) return;
    const int32_t kind = editState->dragKind;
    if (kind == kEditNone) return;
    editState->currentPoint = makePoint(x + hScroll->position, y);
    // With Shift, a rubber band on a parameter lane covers the full height, whatever the pointer's
    // y: in an area 80 high, a band from 30 to 50 becomes 0 to 80.
    if (kind == kEditRubberBand && editState->laneKind == kKindParam && (editState->dragFlags & modShift)) {
        editState->pressPoint.y = 0;
        editState->currentPoint.y = controllerArea->height;
    }
    comp->raiseChange(changeSeqParts);
    if (flags & mouseRight) {
        const CPoint now = cursorPosition();
        if (kind == kEditScroll) {
            const int32_t h = hScroll->position, v = vScroll->position;
            // The offset is subtracted so that the content follows the pointer: 10 pixels to the
            // right lower the position by 10. scrollPress then moves along, so each move adds only
            // its own distance.
            hScroll->setPosition(h - (now.x - scrollPress.x));
            vScroll->setPosition(v - (now.y - scrollPress.y));
            scrollPress = now;
            editState->scroll.x = hScroll->position;
            editState->scroll.y = vScroll->position;
            if (h != hScroll->position || v != vScroll->position) repaint();
        } else if (kind == kEditMenu || kind == kEditDelete) {
            // The press point is kept in scrolled x, so the scroll is taken off before it is
            // compared with the pointer. Its y was never scrolled.
            const int32_t px = editState->pressPoint.x - hScroll->position, py = editState->pressPoint.y;
            // A right press turns into scrolling only beyond 8 pixels on either axis: 8 still
            // counts as a click, 9 does not. The local kind keeps its old value, so scrolling
            // itself begins with the next move.
            if (std::abs(x - px) > 8 || std::abs(y - py) > 8) {
                editState->reset(kEditScroll, now.x, now.y, flags);
                scrollPress = now;
            }
        }
    }
    updateLaneEdit(editState, editState->currentPoint.x, editState->currentPoint.y, flags, seq, noteHeight, part);
    controllerArea->repaint();
}

void CPartEditor::controllerLaneMouseUp(CControl*, int x, int y, int flags) {
    CPart* part = editedPart();
    CSequencer* seq = comp->sequencer;
    lastMouse = makePoint(x, y);
    if (part && seq && seq->holdsPart(part) && editedTrack()) {
        endLaneEdit(editState, x + hScroll->position, y, flags, seq, part, actions(), true);
    } else {
        // Without a part there is nothing to finish, but the drag must still end, or later moves
        // would be taken as part of it.
        editState->clearKind();
    }
    editState->paramPad = nullptr;
    hScroll->setAutoRepeat(0);
    comp->raiseChange(0x1000 | changeSeqParts);
    laneArea->repaint();
    controllerArea->repaint();
    eventList->repaint();
}
