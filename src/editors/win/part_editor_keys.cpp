// The part editor's own keys, the note height, the step cursor (Insert,
// follow) and centring the first note.
#include <algorithm>

#include "editing/event_edit.h"
#include "editing/lane_edit.h"
#include "editing/lane_event_ops.h"
#include "editors/editor_commands.h"
#include "editors/editor_keys.h"
#include "editors/editor_view_follow.h"
#include "editors/part_edit_actions.h"
#include "editors/part_editor_view.h"
#include "editors/step_insert.h"
#include "editors/win/part_editor.h"
#include "editing/win/zoom_control.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "framework/gui/dock_window.h"
#include "framework/gui/key_codes.h"
#include "framework/gui/scroll_bar.h"
#include "sequencer/edit/edit_math.h"
#include "sequencer/edit/song_commands.h"
#include "sequencer/files/song_blocks.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

CPart* CPartEditor::stepRecordPart() {
    CSequencer* seq = comp->sequencer;
    // Gives the part being step-recorded only while the song holds it. A result other than null
    // therefore also means that the sequencer is there, which the callers rely on.
    CPart* part = seq ? seq->stepCursor.part() : nullptr;
    if (!part) return nullptr;
    // A step removed the part or undid it away: step recording ends before
    // anything writes to it.
    if (!seq->holdsPart(part)) {
        seq->stepCursor.clear();
        raiseChanges(changeSeqParts);
        return nullptr;
    }
    return part;
}

// A drum-step move takes Alt at its next mouse move.
bool CPartEditor::noteMoveRunning() const {
    return editState->dragKind == kEditMove && editState->laneKind == kKindNotes;
}

bool CPartEditor::editorKeyDown(CControl*, int* keyIn, int mods) {
    const int32_t key = *keyIn;
    CSequencer* seq = comp->sequencer;
    CPart* part = heldPart();
    CPart* stepPart = stepRecordPart();
    // What the key may act on is gathered first, editorKeyAction turns key, modifiers and state
    // into one action, and the switch below carries it out. A new action needs a case there, or
    // the key counts as not handled.
    CEditorKeyState st;
    st.focus = hasKeyboardFocus(this);
    st.stepRecording = stepPart != nullptr;
    st.hasPart = part != nullptr;
    st.trackFound = part && seq->findTrackOfPart(part) != nullptr;
    st.drum = part && part->type == kPartDrum;
    st.noteMoveRunning = noteMoveRunning();
    st.editRunning = editState->dragKind != kEditNone;
    const CEditorKey k = editorKeyAction(key, mods, st);
    if (k.action == kKeyNotHandled) return false;
    const int32_t grid = editState->grid->stepTicks();
    const int32_t snap = editState->grid->snapStep();
    const int32_t laneKind = st.drum ? kKindDrumSteps : kKindNotes;
    auto stepChanged = [&]() { comp->raiseChange(changeSeqParts); };
    switch (k.action) {
    case kKeyReevaluateMove:
        repeatPointerMove(this);
        break;
    case kKeyStepHome:
        // The cursor counts in content time, and the part's offset is added to place it in the
        // part. Minus the offset is thus the part's left edge: an offset of -480 puts the cursor
        // at 480. The step cases use stepPart unchecked, so editorKeyAction may return them only
        // while stepRecording is set.
        seq->stepCursor.setPosition(-stepPart->offset);
        stepChanged();
        break;
    case kKeyStepEnd:
        // The last whole grid step before the end: a length of 1920 with offset 0 and a grid of
        // 120 gives 1800.
        seq->stepCursor.setPosition(seq->partLength(stepPart) - stepPart->offset - grid);
        stepChanged();
        break;
    case kKeyResizeStarts:
        // Key amounts count snap steps, not ticks: an amount of -2 with a snap of 120 shifts the
        // starts by -240.
        if (part) actions()->resizeStarts(part, k.amount * snap);
        break;
    case kKeyResizeEnds:
        if (part) seq->resizeSelectedEvents(part, k.amount * snap, true);
        break;
    case kKeyVelocity:
        // A keyboard move of the values: the notes' velocities, a drum
        // step's volume (or the parameter its row shows).
        if (part && st.drum) seq->nudgeEventValues(part, k.amount);
        else if (part) moveOrEditLaneEvents(seq, nullptr, part, laneKind, 0, 0, 0, 0, k.amount, nullptr, "Move");
        break;
    case kKeyMoveTime:
        if (part) {
            // The limits depend on what is being edited, so the lane kind is set before they are
            // computed.
            editState->laneKind = laneKind;
            computeEditLimits(part, editState, kEditMove, seq, nullptr);
            // Moves to the left stop at the limit just computed: -240 against a minDeltaTime of
            // -100 moves by -100. Moves to the right are not limited here.
            const int32_t offset = std::max(k.amount * snap, editState->minDeltaTime);
            moveOrEditEvents(seq, nullptr, part, offset, 0, 0, 0);
        }
        if (stepPart) {
            // The cursor moves by the full amount, even where the events above were held back by
            // their limit.
            seq->stepCursor.setPosition(seq->stepCursor.position() + k.amount * snap);
            stepChanged();
        }
        break;
    case kKeyTranspose: {
        const int32_t d = k.amount;
        if (part) {
            editState->laneKind = laneKind;
            computeEditLimits(part, editState, kEditMove, seq, nullptr);
            // Drum rows count downwards, so the sign is turned and the result kept between both
            // limits: an amount of 2 becomes -2, and a minDeltaValue of -1 makes it -1. For other
            // parts the amount is passed on without limits.
            const int32_t change =
                st.drum ? std::min(editState->maxDeltaValue, std::max(editState->minDeltaValue, -d)) : d;
            moveOrEditEvents(seq, nullptr, part, 0, change, 0, 0);
        }
        if (stepPart) {
            // The cursor's note takes the same turned sign on drum parts, so it goes the same way
            // as the events.
            seq->stepCursor.setNote(stepNoteAfterOctave(seq->stepCursor.note(), st.drum ? -d : d));
            stepChanged();
        }
        break;
    }
    case kKeyStepLeft:
    case kKeyStepRight:
        seq->stepCursor.setPosition(steppedCursorPosition(seq->stepCursor.position(),
                                                          k.action == kKeyStepLeft ? -1 : 1, grid,
                                                          seq->partLength(stepPart), stepPart->offset));
        raiseChanges(changeSeqParts);
        break;
    case kKeySelectPrevious:
    case kKeySelectNext: {
        const int32_t filter = part->type == kPartMidi ? 0x90 : 0;
        CEventNode* e = k.action == kKeySelectPrevious ? part->selectPreviousEvent(k.amount != 0, filter, 0)
                                                       : part->selectNextEvent(k.amount != 0, filter, 0);
        // With no event to go to, the view stays where it is, but the change is still raised.
        if (e) scrollToEvent(e);
        raiseChanges(0x1080);
        break;
    }
    case kKeyStepNote:
        seq->stepCursor.setNote(stepNoteAfterOctave(seq->stepCursor.note(), k.amount));
        raiseChanges(changeSeqParts);
        break;
    case kKeyHandledNothing: break;
    case kKeyInsert: insertAtStepCursor(); break;
    case kKeyDelete: deleteSelection(nullptr); break;
    case kKeyCancelEdit:
        // Drawing has written its values already: they are kept as one step.
        if (editState->dragKind == kEditDraw || editState->dragKind == kEditDrumParam) finishRunningEdit();
        else editState->reset(0, 0, 0, 0);
        laneArea->repaint();
        controllerArea->repaint();
        break;
    // Paging goes on by itself after this one press, until editorKeyUp sets the repeat back to 0.
    case kKeyPageStart: hScroll->setAutoRepeat(2); break;
    case kKeyPageEnd: hScroll->setAutoRepeat(4); break;
    default: return false;
    }
    return true;
}

// Only "," and "." (their paging stops); a released modifier switches a
// move back at its next mouse move.
bool CPartEditor::editorKeyUp(CControl*, int* key, int) {
    // Other keys are left for someone else to handle. The same goes for these two when the editor
    // has no keyboard focus.
    if (!hasKeyboardFocus(this) || (*key != ',' && *key != '.')) return false;
    hScroll->setAutoRepeat(0);
    return true;
}

void CPartEditor::scrollToEvent(CEventNode* event) {
    CPart* part = editedPart();
    if (!part || !event) return;
    int64_t t = 0;
    // Events store only their distance from the one before, so the time is summed from the start
    // of the list: deltas of 0, 120 and 60 put the third event at 180. An event that is not in the
    // list leaves the view unchanged.
    for (CEventNode* e = part->rootPart()->firstEvent(); e; e = e->next) {
        t += e->delta;
        if (e != event) continue;
        // Where the lanes draw it: its position in the part.
        const int32_t x = tickX(static_cast<double>(t + part->offset), editState->zoom);
        const int32_t w = laneArea->width;
        // An event already within the visible width does not move the view, so stepping through
        // neighbouring events does not make it jump.
        if (x < hScroll->position || x > hScroll->position + w) {
            updateScrollRanges();  // for the zoom of the moment
            // With x at 1000 and a width of 400 the position becomes 800, so the view spans 800 to
            // 1200.
            hScroll->setPosition(x - w + w / 2);  // x in the middle
            editState->scroll.x = hScroll->position;
        }
        repaintLanes();
        return;
    }
}

void CPartEditor::insertAtStepCursor() {
    CSequencer* seq = comp->sequencer;
    CPart* part = editedPart();
    // stepRecordPart is called for its check alone: nothing is inserted unless step recording is
    // on and its part is still in the song.
    if (!seq || !part || !stepRecordPart() || !seq->holdsPart(part)) return;
    ::insertAtStepCursor(seq, part, seq->findTrackOfPart(part), editState);
    comp->raiseChange(changeSeqParts | changeSeqSelection);
}

void CPartEditor::setNoteHeight(int32_t h) {
    // The old height is needed further down, to find which row was in the middle before the
    // change.
    const int32_t old = noteHeight;
    noteHeight = boundedNoteHeight(h);
    CSequencer* seq = comp->sequencer;
    if (seq && seq->project) {
        // The height is also kept among the project's options, and it is the bounded value that
        // goes there, not the one asked for.
        COption* o = namedValueFor(&seq->project->options, CStr("editor-noteh"));
        if (o) {
            o->kind = 2;
            o->value = noteHeight;
        }
    }
    if (noteHeightControl->value() != noteHeight) noteHeightControl->setValue(noteHeight);
    // The new scroll position is worked out from the old one before resize() and set only after
    // it, once the editor has been laid out for the new row height.
    const int32_t scroll = scrollKeepingMiddleRow(vScroll->position, laneArea->height, old, noteHeight);
    resize();
    vScroll->setPosition(scroll);
    onVScroll(vScroll);
    repaint();
}

void CPartEditor::scrollToFirstNote() {
    CPart* part = editedPart();
    if (!part || part->type != kPartMidi) return;
    // Used when the part has no note-on at all, so that an empty part still opens on a middle
    // range of keys.
    int32_t key = 64;
    for (CEventNode* e = part->firstEvent(); e; e = e->next)
        if (isNoteOn(static_cast<CMidiEvent*>(e)->message)) {
            // The list runs in time order, so the first note-on found is the earliest note, and
            // the search can stop there.
            key = midiData1(static_cast<CMidiEvent*>(e)->message);
            break;
        }
    vScroll->setPosition(scrollCentringKey(key, noteHeight, laneArea->height));
    onVScroll(vScroll);
}

void CPartEditor::followStepCursor() {
    CSequencer* seq = comp->sequencer;
    CPart* part = stepRecordPart();
    // The view follows only when the part being recorded is the one shown here; otherwise the
    // cursor would scroll a part it does not belong to.
    if (!part || part != editedPart()) return;
    if (part->type == kPartMidi || part->type == kPartDrum) {
        // Starts as the present position, so when no scrolling is needed the comparison below
        // finds no difference and nothing is repainted.
        int32_t y = vScroll->position;
        if (part->type == kPartMidi) {
            y = stepCursorScrollY(seq->stepCursor.note(), noteHeight, y, laneArea->height);
        } else {
            // Drum rows are pad rows, 64 pixels when expanded.
            CProjectReadLock lock(seq->project);
            y = drumStepScrollY(editedTrack(), seq->stepCursor.note(), y, laneArea->height);
        }
        if (y != vScroll->position) {
            vScroll->setPosition(y);
            editState->scroll.y = vScroll->position;
            repaintLanes();
        }
    }
    const int32_t grid = editState->grid->stepTicks();
    // Where the lanes draw the cursor: content time plus the part's offset.
    const int32_t x = stepCursorScrollX(addClamped(seq->stepCursor.position(), part->offset), grid, editState->zoom,
                                        hScroll->position, laneArea->width);
    // As with y, the bar and the lanes are touched only when the position really changes, since
    // this runs again and again while idle.
    if (x != hScroll->position) {
        hScroll->setPosition(x);
        editState->scroll.x = hScroll->position;
        repaintLanes();
    }
    // Only reselect when it changes something: the idle runs 25 times a second.
    selectStepNotes(seq, grid);
}
