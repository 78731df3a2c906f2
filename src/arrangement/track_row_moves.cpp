#include "arrangement/track_row_moves.h"

#include "arrangement/track_rows.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Kind 2: moved in place; the sequencer re-sorts what depends on order.
constexpr int32_t kRowMoved = 2;

// The index of the nearest item from `from` in the direction that passes
// the test, -1 when none.
template <typename Fits>
int32_t neighbourIndex(CList& list, int32_t from, int32_t direction, Fits fits) {
    for (int32_t i = from + direction; i >= 0 && i < list.count; i += direction)
        if (fits(list.getAt(i))) return i;
    return -1;
}

// The indexes are those of the lists before the step: its moves are made
// one after another when it is applied, each at the place before the item
// then at the index, so rows moved together keep their order.
void recordTrackMove(CSequencer* seq, CUndoAction* step, CTrack* track, int32_t index) {
    step->recordMove(track, &seq->tracks, &seq->tracks, index)->changeKind = kRowMoved;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        if (CLane* l = p->laneOf(track)) step->recordMove(l, &p->lanes, &p->lanes, index)->changeKind = kRowMoved;
}

void moveTrackRow(CSequencer* seq, CUndoAction* step, CTrack* track, int32_t direction) {
    const int32_t at = seq->tracks.indexOf(track);
    if (at < 0) return;
    const int32_t n = neighbourIndex(seq->tracks, at, direction, [track](void* item) {
        CTrack* t = static_cast<CTrack*>(item);
        return t->folder == track->folder && !(t->flags & kTrackSelected);
    });
    if (n < 0) return;
    if (direction < 0)
        recordTrackMove(seq, step, track, n);
    else
        recordTrackMove(seq, step, static_cast<CTrack*>(seq->tracks.getAt(n)), at);
}

void moveLaneRow(CUndoAction* step, CTrack* track, CControllerLane* lane, int32_t direction) {
    CList& lanes = track->controllerLanes;
    const int32_t at = lanes.indexOf(lane);
    if (at < 0) return;
    const int32_t n = neighbourIndex(lanes, at, direction,
                                     [](void* item) { return !(static_cast<CControllerLane*>(item)->flags & 1); });
    if (n < 0) return;
    if (direction < 0)
        step->recordMove(lane, &lanes, &lanes, n)->changeKind = kRowMoved;
    else
        step->recordMove(static_cast<CControllerLane*>(lanes.getAt(n)), &lanes, &lanes, at)->changeKind = kRowMoved;
}

}  // namespace

void moveSelectedRows(CSequencer* seq, const CTrackRows& rows, int32_t direction) {
    if (!seq || !seq->project || (direction != -1 && direction != 1)) return;
    CUndoAction* step = seq->project->beginUndoStep(CStr("Move"), seq, changeSeqRedraw);
    for (size_t i = rows.rows.size(); i-- > 0;) {
        const CTrackRowInfo& r = rows.rows[i];
        if (!r.item || !r.track || !(r.item->flags & 1)) continue;
        if (r.subRow)
            moveLaneRow(step, r.track, static_cast<CControllerLane*>(r.item), direction);
        else
            moveTrackRow(seq, step, r.track, direction);
    }
    seq->project->commitUndoStep(step, false);
}
