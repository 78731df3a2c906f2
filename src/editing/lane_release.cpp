/*
 * Ends a drag in a lane by carrying out what the edit state says was dragged. The drag kind
 * selects one case, which hands the press point, the current point or the drag's deltas to the
 * caller's actions or the sequencer, or commits the pending undo step. Several cases then measure
 * the selected notes again. Whichever case ran, and even without a part, the preview notes are
 * stopped and the per-drag pointers are cleared before the drag kind is returned.
 */
#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "editing/lane_edit.h"
#include "editing/lane_edit_steps.h"
#include "editing/lane_values.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"

namespace {

// The type is tested first because the cast to CAudioPart only holds for an audio part.
bool singleClip(CPart* part) { return part->type == kPartAudio && !static_cast<CAudioPart*>(part)->multiclip; }

// A rubber band over a single-clip audio part marks the sequencer's edit
// range: both edges snapped, ordered, inside the part.
void markRange(CEditState* s, CSequencer* seq, CPart* part) {
    CEditState* range = seq->editState;
    // Taken in 64 bits so that distant points cannot overflow. A press at 100 released at 103
    // gives 3 and leaves the old range alone; 104 marks a new one.
    const int64_t dx = static_cast<int64_t>(s->currentPoint.x) - s->pressPoint.x;
    if (!range || (dx < 4 && dx > -4)) return;
    const int32_t step = s->grid->snapStep();
    int32_t a = snapToGrid(step, laneTickAt(s, s->pressPoint.x), true);
    int32_t b = snapToGrid(step, laneTickAt(s, s->currentPoint.x), true);
    orderPair(&a, &b);
    const int32_t length = seq->partLength(part);
    range->rangePart = part;
    range->rangeStart = a < 0 ? 0 : a;
    range->rangeEnd = b > length ? length : b;
}

}  // namespace

int32_t endLaneEdit(CEditState* s, int32_t x, int32_t y, int32_t flags, CSequencer* seq, CPart* part,
                    CLaneEditActions* actions, bool controllerLane) {
    if (!s) return kEditNone;
    // Read before clearKind, because the switch and the return value still need it.
    const int32_t kind = s->dragKind;
    s->clearKind();
    // Stands in for missing actions until the function returns, so the cases can call through the
    // pointer without a null test.
    CLaneEditActions none;
    if (!actions) actions = &none;
    if (seq && part) {
        const bool automation = s->laneKind == kKindParam;
        const int32_t list = s->controllerLane ? s->controllerLane->automationList : s->laneIndex;
        switch (kind) {
        case kEditRubberBand:
            if (singleClip(part) && !automation && !controllerLane) {
                markRange(s, seq, part);
            } else {
                actions->selectInRect(s, part, s->pressPoint.x, s->pressPoint.y, s->currentPoint.x, s->currentPoint.y);
                if (!controllerLane) measureSelectedNotes(part, s);
            }
            seq->raiseChange(0x1080);
            break;
        case kEditMove: {
            // With Alt held, the horizontal drag goes to the length and the vertical one to the
            // velocity, while time and key keep just their carries. A deltaTime of 48 then adds 48
            // to lengthCarry and nothing to timeCarry.
            const bool editing = (s->dragFlags & kMouseAlt) != 0 && !automation;
            const int32_t move = automation ? s->deltaTime : addClamped(s->timeCarry, editing ? 0 : s->deltaTime);
            const int32_t key = addClamped(s->valueCarry, editing ? 0 : s->deltaValue);
            const int32_t length = addClamped(s->lengthCarry, editing ? s->deltaTime : 0);
            const int32_t velocity = addClamped(s->velocityCarry, editing ? s->deltaValue : 0);
            actions->moveOrEdit(s, part, move, key, length, velocity);
            if (!automation) measureSelectedNotes(part, s);
            break;
        }
        case kEditCopy:
            actions->copy(s, part, s->deltaTime, s->deltaValue, flags);
            break;
        case kEditMenu:
            actions->laneMenu(x, y);
            break;
        case kEditDelete:
            actions->deleteSelection(part);
            break;
        case kEditResizeEnd:
            if (s->deltaTime != 0) seq->resizeSelectedEvents(part, s->deltaTime, true);
            if (!controllerLane) measureSelectedNotes(part, s);
            break;
        case kEditDraw:
        case kEditDrumParam:
            commitPendingStep(s, seq);
            break;
        case kEditLine:
            actions->drawLine(s, part, s->pressPoint.x, s->pressPoint.y, s->currentPoint.x, s->currentPoint.y);
            break;
        case kEditBendCurve:
            // The bend is a fraction of the lane's height, 25 over a height of 100 giving 0.25, so
            // a lane of no height is skipped to avoid dividing by zero.
            if (s->laneHeight != 0)
                actions->editCurve(part, list, static_cast<float>(s->deltaValue) / s->laneHeight, false);
            break;
        case kEditStraightenCurve:
            actions->editCurve(part, list, 0.0f, true);
            break;
        case kEditResizeStart:
            actions->resizeStarts(part, s->deltaTime);
            if (!controllerLane) measureSelectedNotes(part, s);
            break;
        default:
            break;
        }
    }
    // Must run before editTrack is cleared, which is where the track to silence comes from.
    stopPreviewNotes(s->editTrack);
    s->editTrack = nullptr;
    s->paramPad = nullptr;
    // A committed step is the project's: undo history may drop it later.
    if (s->pendingCommitted) {
        s->pendingUndo = nullptr;
        s->pendingCommitted = 0;
    }
    if (seq) seq->raiseChange(0x1080);
    return kind;
}
