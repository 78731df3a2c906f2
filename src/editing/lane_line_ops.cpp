#include "editing/lane_line_ops.h"

#include <algorithm>
#include <vector>

#include "editing/edit_math.h"
#include "editing/event_edit.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/edit/part_copy.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/event_moves.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"

namespace {

// The change kind of a curve edit (no notes sound differently).
constexpr int32_t kChangeCurve = 10;

// Ticks of a content x relative to the part, rounded; wide, so a tiny
// zoom holds at the int32 ends instead of wrapping.
int64_t lineTick(const CEditState* s, int32_t x) {
    return floorClamped((static_cast<double>(x) - s->partOriginX) * 960.0 / s->zoom + 0.5);
}

// The value a line sets on one event, by kind (v 0..127).
void setLineValue(CEventNode* e, int32_t kind, int32_t number, int32_t v) {
    switch (kind) {
    case kKindVelocity: editEvent(e, kind, false, 0, std::max(v, 1), 0, 0, 0); break;
    case kKindProgramChange:
    case kKindChannelPressure: editEvent(e, kind, false, 0, 0, 0, v, 0); break;
    case kKindPitchBend: editEvent(e, kind, false, 0, 0, 0, 0, v); break;  // v is the upper 7 bits
    case kKindControlChange: editEvent(e, kind, false, 0, 0, 0, number, v); break;
    default: editEvent(e, kind, false, 0, 0, 0, 0, v); break;
    }
}

void swapAndCommit(CSequencer* seq, CUndoAction* step, CPart* part, CPart* copy, int32_t kind, int32_t value) {
    if (CUndoChange* c = recordEventSwap(step, part->rootPart(), copy)) {
        if (kind) c->changeKind = kind;
        c->changeValue = value;
    }
    seq->project->commitUndoStep(step, false);
}

}  // namespace

void drawLaneLine(CSequencer* seq, CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                  int32_t laneKind, int32_t number) {
    if (!seq || !seq->project || !s || !part || part->rootPart()->type != kPartMidi || !isControllerKind(laneKind))
        return;
    if (!(s->zoom > 0.0) || s->laneHeight <= 0) return;
    int64_t ta = lineTick(s, x1), tb = lineTick(s, x2);
    double va = 1.0 - (static_cast<double>(y1) + s->laneOriginY) / s->laneHeight;
    double vb = 1.0 - (static_cast<double>(y2) + s->laneOriginY) / s->laneHeight;
    if (ta > tb) {
        std::swap(ta, tb);
        std::swap(va, vb);
    }
    CUndoAction* step = seq->project->beginUndoStep(CStr("Edit ") + controllerKindName(laneKind, number), seq,
                                                    changeSeqParts);
    // Only the events the line changes are recorded, not the whole part.
    CPart* root = part->rootPart();
    CEventMoves* moves = new CEventMoves(root);
    const bool onlySelected = countSelectedEvents(root, laneKind, number) > 0;
    const int64_t sixPixels = pixelsToTicks(6, s->zoom);
    int64_t content = 0;
    for (CEventNode* n = root->mainList().head(); n; n = n->next) {
        content += n->delta;
        const int64_t m = content + part->offset;
        if (onlySelected && !(n->flags & kEventSelected)) continue;
        if (ta > m + sixPixels || m > tb) continue;
        if (!matchesControllerKind(static_cast<CMidiEvent*>(n)->message, laneKind, number)) continue;
        // Both ends on one tick: the release end's value.
        const double at = tb > ta ? static_cast<double>(m - ta) / static_cast<double>(tb - ta) * (vb - va) + va : vb;
        CEventNode* changed = copyEventNode(kPartMidi, n);
        setLineValue(changed, laneKind, number, clampInt64(floorClamped(at * 127.0 + 0.5), 0, 127));
        moves->add(n, content, content, changed);
    }
    recordEventMoves(step, moves);
    seq->project->commitUndoStep(step, false);
}

void editCurve(CSequencer* seq, CPart* part, int32_t list, float value, bool absolute) {
    if (!seq || !seq->project || !part) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Edit curve"), seq, changeSeqParts);
    if (list < 0 || list >= kAutomationLists || !(value == value)) {
        seq->project->commitUndoStep(step, false);
        return;
    }
    CPart* copy = editableCopy(part);
    float previous = 0.0f;
    for (CLaneEvent* e = copy->firstLaneEvent(list); e; e = nextEvent(e)) {
        if (e->flags & kEventSelected) {
            const float bend = previous < e->value ? value : -value;
            e->shape = clampReal(absolute ? value : e->shape + bend, -1.0f, 1.0f);
        }
        previous = e->value;
    }
    swapAndCommit(seq, step, part, copy, kChangeCurve, 0);
}

void resizeEventStarts(CSequencer* seq, CPart* part, int32_t amount) {
    if (!seq || !seq->project || !part) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Resize"), seq, changeSeqParts);
    const int32_t type = part->rootPart()->type;
    if (amount == 0 || (type != kPartMidi && type != kPartDrum)) {
        seq->project->commitUndoStep(step, false);
        return;
    }
    // The changed events only: their new starts and lengths.
    CPart* root = part->rootPart();
    CEventMoves* moves = new CEventMoves(root);
    int64_t tick = 0;
    for (CEventNode* n = root->mainList().head(); n; n = n->next) {
        tick += n->delta;
        if (!(n->flags & kEventSelected)) continue;
        CEventNode* changed = copyEventNode(type, n);
        if (type == kPartMidi && !isNoteOn(static_cast<CMidiEvent*>(n)->message)) {
            // A controller event has no length to give: it only moves.
            moves->add(n, tick, eventTick(std::max<int64_t>(amount, -tick) + tick), changed);
            continue;
        }
        int32_t* length = type == kPartDrum ? &static_cast<CDrumEvent*>(changed)->length
                                            : &static_cast<CMidiEvent*>(changed)->length;
        // The end stays: at most length - 1 later, never before the content start.
        const int64_t a = std::max<int64_t>(std::min<int64_t>(amount, static_cast<int64_t>(*length) - 1), -tick);
        *length = clampInt64(static_cast<int64_t>(*length) - a, 1, INT32_MAX);
        moves->add(n, tick, eventTick(tick + a), changed);
    }
    // The notes' ends, and so their note-offs, stay.
    if (CUndoChange* c = recordEventMoves(step, moves)) c->changeKind = kChangeResized;
    seq->project->commitUndoStep(step, false);
}
