/*
 * Turns mouse presses, moves and releases over the song grid into edits of parts, or of events
 * when the press lands inside an open lane. mouseDown picks the drag kind and startEdit stores it
 * with its limits in the sequencer's edit state; mouseMove updates the offsets there, and mouseUp
 * applies them and ends the drag. Presses below an open row's header take a second path through
 * pressInTrack and the lane edit functions, marked by inTrack and inTrackPart. The row table can
 * be older than the song, so its lanes are checked against the program before their parts are
 * edited.
 */
#include "grid_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "editing/edit_math.h"
#include "editing/lane_edit.h"
#include "editing/lane_event_ops.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "part_hit_test.h"
#include "sequencer/files/song_pieces.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "tick_scale.h"
#include "track_rows.h"

// Without hooks from the caller the pointer goes to the member none, so the other methods call
// hooks without a null test.
CGridEdit::CGridEdit(CSequencer* s, const CTrackRows* r, CGridEditHooks* h) : seq(s), rows(r), hooks(h ? h : &none) {}

bool CGridEdit::isLive(const CLane* lane) const {
    CProgram* p = seq ? seq->currentProgram() : nullptr;
    // The lane is looked up by its pointer before anything is read from it, since the table may
    // still name one that is gone.
    return lane && p && p->lanes.indexOf(lane) >= 0;
}

void CGridEdit::liveLanes(CList* out) const {
    // The table's lanes that the song still holds: a step applied since
    // the last rebuild may have taken one (and a dropped redo tail freed it).
    for (CLane* l : rows->currentLanes)
        if (isLive(l)) out->add(l);
}

CEditState* CGridEdit::state() const { return seq ? seq->editState : nullptr; }

int32_t CGridEdit::snapStep() const {
    const int32_t s = state() && state()->grid ? state()->grid->snapStep() : 1;
    // Never below 1, because callers divide by the result.
    return s > 0 ? s : 1;
}

// A drag past either end of the list still gets a lane: with 5 lanes and rows from y 40 to 400, y
// 20 gives 0 and y 500 gives 4. Without lanes both ends of a drag give -1, so their difference is
// 0.
int32_t CGridEdit::laneIndexAtY(int32_t y) const {
    const std::vector<CLane*>& lanes = rows->currentLanes;
    if (lanes.empty()) return -1;
    if (CLane* l = rows->laneAtY(y)) return rows->laneIndex(l);
    // Below the last row counts as the last lane, above the first as the first.
    return y < 0 || rows->rows.empty() || y < rows->rows.front().top ? 0 : static_cast<int32_t>(lanes.size()) - 1;
}

// Needs an edit state, which mouseDown has tested, and a settled selection, since the limits
// depend on it. The limits are overwritten here, so a caller with a limit of its own sets it
// afterwards, as insertPart does.
void CGridEdit::startEdit(int32_t kind, int32_t x, int32_t y, int32_t flags) {
    CEditState* s = state();
    s->reset(kind, x, y, flags);
    // The limits over the shown lanes (the observer may have computed
    // them for other lanes).
    CList lanes;
    liveLanes(&lanes);
    computeEditLimits(nullptr, s, kind, seq, &lanes);
    lanes.clear();
}

// Every part of the program is deselected, those in closed folders too: a
// selection the user cannot see must not come back with its folder.
void CGridEdit::selectOnly(CPart* part) {
    if (CProgram* p = seq->currentProgram())
        for (CLane* l : listItems<CLane>(p->lanes)) selectPartsOf(&l->parts, false, true, nullptr);
    // With a null part the call just clears the selection.
    if (part) part->flags |= kPartSelected;
    hooks->repaint();
}

void CGridEdit::cancel() {
    CEditState* s = state();
    if (!s) return;
    s->clearKind();
    // pendingCommitted means the project already has the step, so only an open one is committed
    // here and none is committed twice.
    if (s->pendingUndo && !s->pendingCommitted && seq->project) seq->project->commitUndoStep(s->pendingUndo, false);
    s->pendingUndo = nullptr;
    s->pendingCommitted = 0;
    s->inTrack = 0;
    inTrackPart = nullptr;
    inTrackLane = nullptr;
    hooks->repaint();
}

void CGridEdit::mouseDown(int32_t x, int32_t y, int32_t flags) {
    CEditState* s = state();
    if (!s || !rows) return;
    // Ends a drag left over from before, so that its pending step and its part do not carry into
    // the new one.
    cancel();
    s->inTrack = 0;
    s->laneKind = kKindParts;
    CLane* lane = rows->laneAtY(y);
    // A lane the song no longer holds is treated like empty space.
    if (!isLive(lane)) lane = nullptr;
    const CTrackRowInfo* row = lane ? rows->trackRowOf(lane) : nullptr;
    int32_t zone = kPartBody;
    CPart* part = nullptr;
    if (lane && row) {
        // Edges can be grabbed in a closed row or in the header strip of an open one; further down
        // the press is meant for events.
        const bool edges = !row->laneOpen || y - row->top < kRowHeaderHeight;
        part = hitTestPart(seq, lane, x, s->zoom, edges, &zone);
    }
    const int32_t step = snapStep();
    if (flags & kMouseMiddle) {
        const double t = pixelToTick(x, s->zoom, false);
        // Rounds to the nearest step: with a step of 240, tick 350 goes to 240 and tick 370 to
        // 480.
        hooks->setPosition(std::floor(t / step + 0.5) * step);
        return;
    }
    if (part && row && row->laneOpen && y - row->top > kRowHeaderHeight) {
        pressInTrack(lane, row, part, x, y, flags);
        return;
    }
    if (flags & kMouseLeft) {
        if ((flags & kMouseDouble) && part &&
            (part->type == kPartMidi || part->type == kPartAudio || part->type == kPartDrum)) {
            hooks->openPart(lane, part);
            return;
        }
        // Shift alone passes by, so a rubber band can start on top of a part; Shift with Ctrl
        // still drags the part.
        if (part && (!(flags & kMouseShift) || (flags & kMouseCtrl))) {
            // A part that is already selected keeps the others selected, so the drag takes them
            // all.
            if (!(part->flags & kPartSelected)) selectOnly(part);
            // A grabbed edge comes before Ctrl, so Ctrl at an edge resizes and does not copy.
            const int32_t kind = zone == kPartStartEdge ? kEditResizeStart
                                 : zone == kPartEndEdge ? kEditResizeEnd
                                 : (flags & kMouseCtrl) ? kEditCopy
                                                        : kEditMove;
            startEdit(kind, x, y, flags);
            return;
        }
        if (!(flags & kMouseAlt) && !(flags & kMouseDouble)) {
            // With Shift the earlier selection stays, and the band toggles parts within it.
            if (!(flags & kMouseShift)) selectOnly(nullptr);
            startEdit(kEditRubberBand, x, y, flags);
            return;
        }
        // Reached mainly by an Alt press or a double click on empty lane space, which draws a new
        // part there.
        if (lane)
            insertPart(lane, x, y, flags);
        else
            hooks->repaint();
        return;
    }
    if (flags & kMouseRight) {
        if ((flags & kMouseAlt) && part) {
            splitAt(lane, part, x);
            return;
        }
        if (part && !(part->flags & kPartSelected)) selectOnly(part);
        // Begins as a menu. mouseMove turns it into a scroll once the pointer leaves the slack;
        // otherwise mouseUp opens the menu.
        startEdit(kEditMenu, x, y, flags);
        screenStartX = screenStartY = 0;
    }
}

void CGridEdit::pressInTrack(CLane* lane, const CTrackRowInfo* row, CPart* part, int32_t x, int32_t y, int32_t flags) {
    CEditState* s = state();
    CTrack* t = row->track;
    if (!t) return;
    // Which lane of the open area: the stacked lane over the notes, the
    // notes or drum steps, or a listed controller lane under them.
    CControllerLane* controller = nullptr;
    int32_t laneTop = row->top + kRowHeaderHeight, laneHeight = t->noteViewHeight - kRowHeaderHeight;
    if (t->laneStacking && t->laneOverlay) {
        controller = currentShownLane(t);
        if (!controller) return;
    } else if (y >= row->top + t->noteViewHeight) {
        controller = controllerLaneAtY(t, y - row->top);
        if (!controller) return;
        // Adds up the shown lanes above the pressed one: under a note view 200 high, with shown
        // lanes of 60 and 40 before it, the lane starts 300 below the row's top.
        int32_t top = row->top + t->noteViewHeight;
        for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) {
            if (l == controller) break;
            if (l->shown) top += l->height;
        }
        laneTop = top;
        laneHeight = controller->height;
    }
    if (CProgram* p = seq->currentProgram())
        for (CLane* l : listItems<CLane>(p->lanes)) selectPartsOf(&l->parts, false, true, part);
    // A left press with Ctrl, or a right press on a selected part, leaves the selection of parts
    // as it is.
    if (((flags & kMouseLeft) && !(flags & kMouseCtrl)) || ((flags & kMouseRight) && !(part->flags & kPartSelected))) {
        seq->selectParts(nullptr, false, false, nullptr);
        part->flags |= kPartSelected;
    }
    s->controllerLane = controller;
    // The part's start in pixels, fraction dropped: start 1920 at zoom 100 gives 200.
    s->partOriginX = static_cast<int32_t>(std::trunc(static_cast<double>(part->start) * s->zoom / 960.0));
    s->noteOffsetY = 0;
    s->inTrack = 1;
    // Only the note view scrolls; drum rows and controller lanes count from 0.
    s->noteScroll = controller || t->trackType == kTrackDrum ? 0 : t->noteScroll();
    // Stored negated, so adding it to a mouse y gives the height within the lane. mouseMove
    // negates it again to get the top back.
    s->laneOriginY = -laneTop;
    s->laneHeight = laneHeight;
    if (controller) {
        s->laneKind = controller->laneKind;
        s->laneIndex = controller->number;
    } else {
        s->laneKind = part->type == kPartDrum ? kKindDrumSteps : kKindNotes;
    }
    s->editTrack = t;
    s->editPart = part;
    inTrackLane = lane;
    inTrackPart = part;
    // Receives the lane, origin and scroll through the edit state, so the fields above have to be
    // set before this call.
    beginLaneEdit(x, y, flags, s, part, seq, t->noteRowHeight, t);
    // The limits of the part's selected events (after the observer's,
    // which knows only the selected parts).
    if (s->dragKind) computeEditLimits(part, s, s->dragKind, seq, nullptr);
    hooks->repaint();
}

bool CGridEdit::inTrackLive() const {
    // The order matters: the lane is confirmed in the program before its list of parts is read.
    return inTrackPart && isLive(inTrackLane) && inTrackLane->parts.indexOf(inTrackPart) >= 0;
}

void CGridEdit::insertPart(CLane* lane, int32_t x, int32_t y, int32_t flags) {
    CEditState* s = state();
    CTrack* track = lane->track;
    int32_t type = 0;
    if (track && track->trackType == kTrackInstrument) type = kPartMidi;
    if (track && track->trackType == kTrackAudio) type = kPartAudio;
    if (track && track->trackType == kTrackDrum) type = kPartDrum;
    selectOnly(nullptr);
    // Tracks of other kinds take no part, but the press has cleared the selection by then.
    if (!type || !seq->project) return;
    CPart* p = newPartOfType(type);
    const int32_t tick = pixelToTick(x, s->zoom, false);
    CProgram* prog = seq->currentProgram();
    // Inside an active loop the new part fills it. For a loop from 3840 to 7680, tick 7679 gives a
    // part of 3840 ticks at 3840; tick 7680 is already outside.
    if (prog && prog->loopOn && prog->loopStart < prog->loopEnd && tick >= prog->loopStart && tick < prog->loopEnd) {
        p->start = prog->loopStart;
        p->length = prog->loopEnd - prog->loopStart;
    } else {
        const int32_t step = snapStep();
        // Rounds down to the step, so tick 700 with a step of 240 gives 480. The min keeps the
        // part's end within kMaxSongTick.
        p->start = std::min(tick / step * step, kMaxSongTick - kInsertedPartLength);
        p->length = kInsertedPartLength;
    }
    if (type == kPartAudio) static_cast<CAudioPart*>(p)->multiclip = 1;
    p->setName(track->getName());
    p->flags = kPartSelected;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Insert part"), seq, changeSeqSelection | changeSeqParts);
    step->recordInsert(p, &lane->parts, -1)->changeKind = 3;
    seq->project->commitUndoStep(step, false);
    // The move that follows joins the same step.
    s->pendingUndo = step;
    // Tells cancel not to commit the step again.
    s->pendingCommitted = 1;
    // Alt and the double click belonged to the insertion; without them the drag that follows is a
    // plain move.
    startEdit(kEditMove, x, y, flags & ~(kMouseAlt | kMouseDouble));
    // Set after startEdit, which computes limits of its own, so the new part can be dragged left
    // exactly as far as tick 0.
    s->minDeltaTime = -p->start;
}

void CGridEdit::splitAt(CLane* lane, CPart* part, int32_t x) {
    const int32_t step = snapStep();
    const int64_t t = static_cast<int64_t>(std::floor(static_cast<double>(pixelToTick(x, state()->zoom, false)) / step + 0.5)) * step;
    const int64_t end = static_cast<int64_t>(part->start) + seq->partLength(part);
    // A cut on or outside an edge would leave an empty piece, so nothing happens. A part from 960
    // to 1920 can be split at 1200, which is passed on as 240 from its start, but not at 960 or
    // 1920.
    if (t <= part->start || t >= end || !seq->project) return;
    CUndoAction* u = seq->project->beginUndoStep(CStr("Split part"), seq, changeSeqSelection | changeSeqParts);
    seq->splitPart(lane, part, static_cast<int32_t>(t - part->start), 0, CSequencer::kSplitBoth, u);
    seq->project->commitUndoStep(u, false);
    hooks->repaint();
}

void CGridEdit::mouseMove(int32_t x, int32_t y, int32_t flags, int32_t screenX, int32_t screenY) {
    CEditState* s = state();
    if (!s || !s->dragKind) return;
    const int32_t kind = s->dragKind;
    if (kind != kEditScroll) s->currentPoint = CPoint{x, y};
    // With Shift a band in an automation lane runs from the lane's top to
    // its bottom (laneOriginY is the negated top).
    if (kind == kEditRubberBand && s->laneKind == kKindParam && (flags & kMouseShift)) {
        s->pressPoint.y = clampInt64(-static_cast<int64_t>(s->laneOriginY), INT32_MIN, INT32_MAX);
        s->currentPoint.y = clampInt64(-static_cast<int64_t>(s->laneOriginY) + s->laneHeight, INT32_MIN, INT32_MAX);
    }
    if (s->inTrack && inTrackPart) {
        if (!inTrackLive()) {
            // A step took the part away meanwhile.
            cancel();
            return;
        }
        if (flags & kMouseLeft) {
            forgetUndonePendingStep(s, seq->project);
            // A band or line needs only a repaint, because its far end is the currentPoint already
            // stored above.
            if (kind == kEditRubberBand || kind == kEditLine)
                hooks->repaint();
            else if (updateLaneEdit(s, x, y, flags, seq, s->editTrack ? s->editTrack->noteRowHeight : 8, inTrackPart))
                hooks->repaint();
            return;
        }
    }
    if (flags & kMouseLeft) {
        if (kind == kEditRubberBand || kind == kEditLine) {
            hooks->repaint();
            return;
        }
        if (kind != kEditMove && kind != kEditCopy && kind != kEditResizeEnd && kind != kEditResizeStart) return;
        const int32_t step = snapStep();
        // With relative snap the reference is 0 and the distance itself is snapped; otherwise the
        // reference of the dragged edge is used.
        const int32_t reference = s->grid && s->grid->relativeSnap ? 0 : (kind == kEditResizeEnd ? s->snapEndRef : s->snapStartRef);
        int32_t dt = snappedOffset(x - s->pressPoint.x, s->zoom, reference, step, true);
        if (dt < s->minDeltaTime) dt = s->minDeltaTime;
        // Past the upper limit a start edge keeps its last offset instead of stopping at the
        // limit, and so stays on a snapped value: with a limit of 900 and a step of 240, 960 is
        // refused and 720 stays.
        if (kind == kEditResizeStart && dt > s->maxDeltaTime) dt = s->deltaTime;
        bool changed = dt != s->deltaTime;
        s->deltaTime = dt;
        if (kind == kEditMove || kind == kEditCopy) {
            // Counted in lane indices, not pixels, so a tall open row is one step like a closed
            // one.
            int32_t dv = laneIndexAtY(y) - laneIndexAtY(s->pressPoint.y);
            if (dv < s->minDeltaValue) dv = s->minDeltaValue;
            if (dv > s->maxDeltaValue) dv = s->maxDeltaValue;
            changed = changed || dv != s->deltaValue;
            s->deltaValue = dv;
        }
        // Many moves stay within one snap step and give the same offsets, so they cost no repaint.
        if (changed) hooks->repaint();
        return;
    }
    if (flags & kMouseRight) {
        if (kind == kEditMenu || kind == kEditDelete) {
            if (std::abs(x - s->pressPoint.x) > kMenuDragSlack || std::abs(y - s->pressPoint.y) > kMenuDragSlack) {
                s->reset(kEditScroll, x, y, s->dragFlags);
                screenStartX = screenX;
                screenStartY = screenY;
            }
            return;
        }
        if (kind == kEditScroll) {
            // Taken from screen positions, and the start moves along, so each call scrolls by the
            // distance since the last one: from 500 to 510 gives scrollBy(-10, ...).
            const int32_t dx = screenX - screenStartX, dy = screenY - screenStartY;
            screenStartX = screenX;
            screenStartY = screenY;
            // Inside an instrument track's notes the vertical movement
            // scrolls the track's own note view, not the song's rows.
            CTrack* notes = s->inTrack && inTrackPart && s->laneKind == kKindNotes ? s->editTrack : nullptr;
            if (notes && notes->trackType == kTrackInstrument) {
                const int32_t before = notes->noteScroll();
                if (dy) notes->setNoteScroll(clampInt64(static_cast<int64_t>(before) - dy, INT32_MIN, INT32_MAX));
                // Also called with a dx of 0 when only the note scroll changed, so the hook still
                // hears of it.
                if (dx || notes->noteScroll() != before) hooks->scrollBy(-dx, 0);
            } else if (dx || dy) {
                hooks->scrollBy(-dx, -dy);
            }
        }
    }
}

int32_t CGridEdit::mouseUp(int32_t x, int32_t y, int32_t flags) {
    CEditState* s = state();
    if (!s) return 0;
    if (s->inTrack && inTrackPart) {
        forgetUndonePendingStep(s, seq->project);
        // If a step removed the part during the drag, endLaneEdit is skipped and just the clean-up
        // below runs.
        CPart* part = inTrackLive() ? inTrackPart : nullptr;
        CTrack* track = s->editTrack;
        CInTrackActions actions(seq, track, track ? track->noteRowHeight : 8);
        const int32_t kind = part ? endLaneEdit(s, x, y, flags, seq, part, &actions) : s->dragKind;
        if (kind == kEditMenu) hooks->showPartMenu(x, y);
        s->clearKind();
        // A committed step belongs to the project and must not be freed here; only one that was
        // never committed is deleted.
        if (s->pendingUndo && !s->pendingCommitted) delete s->pendingUndo;
        s->pendingUndo = nullptr;
        s->pendingCommitted = 0;
        s->inTrack = 0;
        s->editTrack = nullptr;
        inTrackPart = nullptr;
        inTrackLane = nullptr;
        seq->raiseChange(changeSeqSelection | changeSeqParts);
        hooks->repaint();
        return kind;
    }
    // Copied out before clearKind ends the drag; the switch works from this copy and still reads
    // the offsets from the edit state.
    const int32_t kind = s->dragKind;
    s->clearKind();
    forgetUndonePendingStep(s, seq->project);
    CUndoAction* pending = s->pendingUndo;
    CList lanes;
    // The lane offset of a drag was counted in the row table, so the move and the copy get the
    // table's live lanes and not the program's whole list.
    liveLanes(&lanes);
    switch (kind) {
    case kEditRubberBand:
        if (s->laneKind == kKindParts) togglePartsInRect(s->pressPoint.x, s->pressPoint.y, s->currentPoint.x, s->currentPoint.y);
        break;
    case kEditMove:
        // The step left by insertPart goes along, so drawing a part and dragging it in one gesture
        // undo together.
        seq->moveSelectedParts(s->timeOffset(), s->valueOffset(), false, &lanes, pending);
        break;
    case kEditCopy:
        seq->copySelectedParts(s->deltaTime, s->deltaValue, flags, &lanes);
        break;
    case kEditMenu:
        hooks->showPartMenu(x, y);
        break;
    case kEditResizeEnd:
        // A click on an edge without a drag leaves the offset at 0 and resizes nothing.
        if (s->deltaTime) seq->resizeSelection(nullptr, s->deltaTime, true);
        break;
    case kEditResizeStart:
        if (s->deltaTime) seq->resizePartStarts(nullptr, s->deltaTime);
        seq->raiseChange(changeSeqParts);
        break;
    default:
        break;
    }
    lanes.clear();
    // The pending step was committed by its press (or just now).
    s->pendingUndo = nullptr;
    s->pendingCommitted = 0;
    s->editTrack = nullptr;
    seq->raiseChange(changeSeqSelection | changeSeqParts);
    return kind;
}

void CGridEdit::togglePartsInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    CEditState* s = state();
    for (const CTrackRowInfo& r : rows->rows) {
        // A row counts its top but not its bottom: one from 100 to 140 is hit by a band that ends
        // at y 100, but not by one that starts at 140.
        if (r.subRow || r.top > y2 || r.top + r.laneHeight <= y1 || !isLive(r.lane)) continue;
        for (CPart* p : listItems<CPart>(r.lane->parts)) {
            const int64_t a = tickToPixel(p->start, s->zoom);
            // Added as doubles, so a late start plus a long part cannot overflow.
            const int64_t b = tickToPixel(static_cast<double>(p->start) + seq->partLength(p), s->zoom);
            // Toggles, so a band with Shift takes selected parts out again. Without Shift the
            // press has cleared the selection, and the same toggle selects.
            if (a <= x2 && b > x1) p->flags ^= kPartSelected;
        }
    }
    hooks->repaint();
}
