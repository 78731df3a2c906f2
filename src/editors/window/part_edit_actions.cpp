// GUI thread: the part editor's lane edits as undo steps on copies.
#include "editors/window/part_edit_actions.h"

#include <algorithm>

#include "editors/edit_copies.h"
#include "editors/edit_math.h"
#include "editors/event_edit.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/part.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

int32_t eventLength(const CPart* part, const CEventNode* e) {
    switch (part->type) {
    case kPartMidi: return static_cast<const CMidiEvent*>(e)->length;
    case kPartDrum: return static_cast<const CDrumEvent*>(e)->length;
    default: return 1;
    }
}

// One step on a copy of the part, swapped in when committed.
template <typename Edit>
void stepOnCopy(CSequencer* seq, CPart* part, const char* name, Edit edit) {
    if (!seq || !seq->project || !part) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr(name), seq, 0x80);
    CPart* copy = copyForStep(part);
    edit(copy);
    recordEventSwap(step, part->rootPart(), copy);
    seq->project->commitUndoStep(step, false);
}

}  // namespace

void CPartEditActions::selectInRect(CEditState* s, CPart* part, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    if (!part || !s) return;
    orderPair(&x1, &x2);
    orderPair(&y1, &y2);
    const int64_t t1 = laneTickAt(s, x1), t2 = laneTickAt(s, x2);
    int32_t rowLo = 0, rowHi = 0;
    if (part->type == kPartMidi) {
        const int32_t h = rowHeight > 0 ? rowHeight : 1;
        rowLo = 127 - y2 / h;
        rowHi = 127 - y1 / h;
    } else if (part->type == kPartDrum && track) {
        rowLo = track->drumRowAtY(y1);
        rowHi = track->drumRowAtY(y2);
    }
    int64_t tick = part->offset;
    for (CEventNode* e = part->firstEvent(); e; e = e->next) {
        tick += e->delta;
        if (tick > t2 || tick + std::max(eventLength(part, e), 1) <= t1) continue;
        bool inside = true;
        if (part->type == kPartMidi) {
            const uint32_t m = static_cast<CMidiEvent*>(e)->message;
            const int key = (m >> 8) & 0x7F;
            inside = (m & 0xF0) == 0x90 && ((m >> 16) & 0x7F) > 0 && key >= rowLo && key <= rowHi;
        } else if (part->type == kPartDrum) {
            const int32_t row = static_cast<CDrumEvent*>(e)->row;
            inside = row >= rowLo && row <= rowHi;
        }
        if (inside) e->flags |= kEventSelected;
    }
}

void CPartEditActions::moveOrEdit(CEditState* s, CPart* part, int32_t move, int32_t key, int32_t length,
                                  int32_t velocity) {
    if (!move && !key && !length && !velocity) return;
    const int32_t kind = s ? s->laneKind : kKindNotes;
    stepOnCopy(sequencer, part, move || key ? "Move" : "Edit", [&](CPart* copy) {
        editEvents(copy, kind, true, move, key, velocity, length, 0, 0, 1);
    });
}

void CPartEditActions::copy(CEditState* s, CPart* part, int32_t time, int32_t key, int32_t flags) {
    if (!part) return;
    stepOnCopy(sequencer, part, "Copy", [&](CPart* copy) {
        // The copies go in after the walk so that none is copied again.
        std::vector<std::pair<int32_t, CEventNode*>> added;
        int64_t tick = 0;
        for (CEventNode* e = copy->firstEvent(); e; e = e->next) {
            tick += e->delta;
            if (!(e->flags & kEventSelected)) continue;
            e->flags &= ~kEventSelected;
            CEventNode* n = nullptr;
            if (copy->type == kPartMidi) {
                CMidiEvent* m = newMidiEvent(static_cast<CMidiEvent*>(e));
                const uint32_t msg = m->message;
                if ((msg & 0xF0) == 0x90 || (msg & 0xF0) == 0x80) {
                    const int k = std::min(127, std::max(0, static_cast<int>((msg >> 8) & 0x7F) + key));
                    m->message = (msg & ~0xFF00u) | (static_cast<uint32_t>(k) << 8);
                }
                n = m;
            } else if (copy->type == kPartDrum) {
                CDrumEvent* d = newDrumEvent(static_cast<CDrumEvent*>(e));
                d->row = std::max(0, d->row + key);
                n = d;
            } else if (copy->type == kPartAudio) {
                n = newAudioEvent(static_cast<CAudioEvent*>(e));
            }
            if (!n) continue;
            n->flags |= kEventSelected;
            added.push_back({clampInt64(tick + time, 0, INT32_MAX), n});
        }
        for (auto& a : added) copy->insertEvent(a.first, a.second);
    });
}

void CPartEditActions::drawLine(CEditState*, CPart*, int32_t, int32_t, int32_t, int32_t) {
    // Lines are drawn in controller lanes, which the editor does not show yet.
}

void CPartEditActions::editCurve(CPart*, int32_t, float, bool) {
    // Curve handles belong to automation lanes, which the editor does not show yet.
}

void CPartEditActions::resizeStarts(CPart* part, int32_t amount) {
    if (!part || !amount) return;
    stepOnCopy(sequencer, part, "Resize", [&](CPart* copy) {
        editEvents(copy, kKindNotes, true, amount, 0, 0, -amount, 0, 0, 1);
    });
}
