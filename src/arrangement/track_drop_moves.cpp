/*
 * Records the moves that dropping track rows and controller lane rows calls for, as parts of an
 * undo step the caller supplies. A CTrackRowDrop carries a working copy of the track order and the
 * track dropped on, so that several tracks can be dropped one after another with the same object.
 * Each recorded track move is also made in that copy, and the next drop takes its indexes from
 * there. Folder membership is changed along with the position.
 */
#include "arrangement/track_drop_moves.h"

#include "engine/list_items.h"
#include "engine/undo.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// Kind 2: moved in place; the sequencer re-sorts what depends on order.
constexpr int32_t kChangeMoved = 2;

int32_t indexIn(const std::vector<CTrack*>& order, const CTrack* t) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i] == t) return static_cast<int32_t>(i);
    return -1;
}

// Records the move (index: the place before the track now there) and
// makes it in the order.
void recordTrackMove(CSequencer* seq, CUndoAction* step, std::vector<CTrack*>* order, CTrack* track, int32_t index) {
    const int32_t from = indexIn(*order, track);
    if (from < 0) return;
    // The same index serves the track list and each program's lanes, which relies on the lanes
    // standing in track order.
    step->recordMove(track, &seq->tracks, &seq->tracks, index)->changeKind = kChangeMoved;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        if (CLane* l = p->laneOf(track)) step->recordMove(l, &p->lanes, &p->lanes, index)->changeKind = kChangeMoved;
    // A negative or too large index means the end. The index counts places before the track is
    // taken out, so a move down drops by one: in A B C D, moving A to 3 gives B C A D.
    int32_t to = index < 0 || index > static_cast<int32_t>(order->size()) ? static_cast<int32_t>(order->size()) : index;
    if (from < to) --to;
    order->erase(order->begin() + from);
    order->insert(order->begin() + to, track);
}

CTrack* trackOfControllerLane(CSequencer* seq, CControllerLane* lane) {
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if (t->controllerLanes.indexOf(lane) >= 0) return t;
    return nullptr;
}

}  // namespace

CTrackRowDrop::CTrackRowDrop(CSequencer* seq) {
    if (seq)
        for (CTrack* t : listItems<CTrack>(seq->tracks)) order.push_back(t);
}

void moveTrackTo(CSequencer* seq, CUndoAction* step, CTrack* track, int32_t index) {
    if (!seq || !step || !track) return;
    CTrackRowDrop now(seq);
    recordTrackMove(seq, step, &now.order, track, index);
}

// Does nothing when the track is not in the drop's order. Without a lane, the track goes to the
// end of the list and leaves its folder.
void dropTrackRow(CSequencer* seq, CUndoAction* step, CTrack* track, CLane* lane, CTrackRowDrop* drop) {
    if (!seq || !step || !track || !drop || indexIn(drop->order, track) < 0) return;
    std::vector<CTrack*>& order = drop->order;
    if (!lane) {
        recordTrackMove(seq, step, &order, track, static_cast<int32_t>(order.size()));
        if (track->folder) setFolder(step, track, nullptr);
        return;
    }
    // Set by the first drop on a lane and kept for later ones, as the rows shift meanwhile.
    // Dropping A and then B on D in A B C D, with D no folder, gives B C D A and then C D B A.
    if (!drop->target) drop->target = lane->track;
    CTrack* to = drop->target;
    // The lanes follow the track order, so the order gives both indexes.
    const int32_t a = indexIn(order, track), b = indexIn(order, to);
    if (!to || to == track || b < 0 || a == b) return;
    // A folder must not land inside itself, or the chain of folders would become a cycle.
    if (track->trackType == kTrackFolder && folderContains(seq, track, to)) return;
    // Moving up puts the track before the target and into the target's folder, even when the
    // target is itself a folder; only a move down enters it.
    if (a > b) {
        recordTrackMove(seq, step, &order, track, b);
        setFolder(step, track, to->folder);
        return;
    }
    if (to->trackType == kTrackFolder) {
        // First inside the folder: before the first track it holds, or
        // right after it when it holds none.
        int32_t index = b + 1;
        // The dragged track is skipped because it may already be in this folder and cannot serve
        // as its own place. With X held by F, dropping T on F in T F X gives F T X.
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i]->folder == to && order[i] != track) {
                index = static_cast<int32_t>(i);
                break;
            }
        setFolder(step, track, to);
        recordTrackMove(seq, step, &order, track, index);
        return;
    }
    setFolder(step, track, to->folder);
    recordTrackMove(seq, step, &order, track, b + 1);
}

// All three lanes must belong to one track, otherwise nothing is recorded and the result is false.
// The pressed row, not the moved lane, decides the direction.
bool dropControllerLaneRow(CSequencer* seq, CUndoAction* step, CControllerLane* lane, CControllerLane* pressed,
                           CControllerLane* hovered, int32_t n) {
    if (!seq || !step || !lane || !pressed || !hovered) return false;
    CTrack* t = trackOfControllerLane(seq, pressed);
    if (!t || t->controllerLanes.indexOf(lane) < 0) return false;
    const int32_t f = t->controllerLanes.indexOf(pressed), to = t->controllerLanes.indexOf(hovered);
    if (to < 0 || f == to) return false;
    // Moving up lands before the hovered lane, shifted by n places; moving down lands right after
    // it and ignores n. From row 3 to row 1 with n 0 the index is 1, from row 1 to row 3 it is 4.
    step->recordMove(lane, &t->controllerLanes, &t->controllerLanes, f > to ? to + n : to + 1);
    return true;
}
