/*
 * Snaps event positions to a grid on a copy of the source part, then records the swap of source
 * and copy in the caller's undo step.
 */
#include "editors/event_edit.h"
#include "editors/event_insert.h"
#include "editors/edit_copies.h"
#include "editors/edit_math.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/part.h"
#include "sequencer/model/time_base.h"

CUndoChange* quantizeEvents(CUndoAction* step, CPart* part, int32_t stepTicks, bool selectedOnly) {
    if (!step || !part) return nullptr;
    CPart* source = part->rootPart();
    CPart* copy = copyForStep(step, source);
    // When this count is 0, with or without selectedOnly, all events are snapped.
    const int32_t n = selectedOnly ? countSelectedEvents(source, kKindNotes, 0) : 0;
    if (copy->type == kPartMidi || copy->type == kPartAudio || copy->type == kPartDrum) {
        CEventNode* e = copy->firstEvent();
        copy->setFirstEvent(nullptr);
        int64_t position = 0;
        while (e) {
            CEventNode* next = e->next;
            e->next = nullptr;
            // Sums the original deltas, so that snapping one event does not shift those after it.
            position += e->delta;
            int32_t at = clampInt64(position, INT32_MIN, INT32_MAX);
            if (n == 0 || ((e->flags & kEventSelected) && selectedOnly)) at = snapToGrid(stepTicks, at, true);
            // The node itself goes back in: a copy of it would leave this
            // one behind, linked nowhere.
            copy->insertEvent(at, e);
            // Taken before the insert, which links the node anew.
            e = next;
        }
    }
    return recordEventSwap(step, source, copy);
}
