/*
 * Snaps the event positions of a part to a tick grid. The change is made on a copy of the root
 * part, and the undo step records the swap of source and copy.
 */
#include "editing/event_edit.h"
#include "editing/event_insert.h"
#include "editing/edit_copies.h"
#include "editing/edit_math.h"
#include "editing/main_list_relink.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/part.h"
#include "sequencer/model/time_base.h"

CUndoChange* quantizeEvents(CUndoAction* step, CPart* part, int32_t stepTicks, bool selectedOnly) {
    if (!step || !part) return nullptr;
    CPart* source = part->rootPart();
    CPart* copy = copyForStep(source);
    const int32_t n = selectedOnly ? countSelectedEvents(source, kKindNotes, 0) : 0;
    if (copy->type == kPartMidi || copy->type == kPartAudio || copy->type == kPartDrum) {
        relinkMainList(copy, [&](CEventNode* e, int64_t position) -> int64_t {
            const int32_t at = clampInt64(position, INT32_MIN, INT32_MAX);
            // n is 0 when selectedOnly is off or the count found nothing selected, and then every
            // event snaps; otherwise events without the flag keep their position.
            return n == 0 || ((e->flags & kEventSelected) && selectedOnly) ? snapToGrid(stepTicks, at, true) : at;
        });
    }
    return recordEventSwap(step, source, copy);
}
