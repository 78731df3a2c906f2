#include "arrangement/track_row_moves.h"

#include "editors/lane_captions.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

// The track list's change kind of a moved track.
constexpr int32_t kChangeTrackMoved = 2;

int32_t laneIndexOf(CSequencer* seq, CTrack* t) {
    CProgram* p = seq->currentProgram();
    return p ? p->lanes.indexOf(p->laneOf(t)) : -1;
}

}  // namespace

void moveTrackTo(CSequencer* seq, CUndoAction* step, CTrack* track, int32_t index) {
    if (!seq || !step || !track || !seq->project) return;
    const int32_t at = index < 0 || index > seq->tracks.count ? seq->tracks.count : index;
    step->recordMove(track, &seq->tracks, &seq->tracks, at)->changeKind = kChangeTrackMoved;
    for (CProgram* p : listItems<CProgram>(seq->programs))
        if (CLane* l = p->laneOf(track)) step->recordMove(l, &p->lanes, &p->lanes, at < p->lanes.count ? at : p->lanes.count);
    seq->project->commitUndoStep(step, false);
}

void dropTrackRow(CSequencer* seq, CUndoAction* step, CTrack* t, CTrack* target, CTrack** remembered) {
    if (!seq || !step || !t) return;
    if (remembered && *remembered) target = *remembered;
    if (!target) {
        moveTrackTo(seq, step, t, seq->tracks.count);
        if (t->folder) setFolder(step, t, nullptr);
        return;
    }
    if (remembered) *remembered = target;
    if (t == target || folderContains(seq, t, target)) return;
    const int32_t a = laneIndexOf(seq, t), b = laneIndexOf(seq, target);
    if (a < 0 || b < 0 || a == b) return;
    if (a > b) {
        moveTrackTo(seq, step, t, seq->tracks.indexOf(target));
        if (t->folder != target->folder) setFolder(step, t, target->folder);
        return;
    }
    if (target->trackType == kTrackFolder) {
        // Into the folder, before what it holds (right after it when empty).
        int32_t at = seq->tracks.indexOf(target) + 1;
        for (int32_t i = 0; i < seq->tracks.count; ++i)
            if (seq->trackAt(i)->folder == target && seq->trackAt(i) != t) {
                at = i;
                break;
            }
        if (t->folder != target) setFolder(step, t, target);
        moveTrackTo(seq, step, t, at);
        return;
    }
    if (t->folder != target->folder) setFolder(step, t, target->folder);
    moveTrackTo(seq, step, t, seq->tracks.indexOf(target) + 1);
}

void toggleShowAllLanes(CSequencer* seq, CTrack* track) {
    if (!seq) return;
    if (track) {
        track->laneStacking = track->laneStacking ? 0 : 1;
    } else {
        for (CLane* l : listItems<CLane>(seq->currentLanes()))
            if (CTrack* t = l->track)
                if (t->flags & kTrackSelected) t->laneStacking = t->laneStacking ? 0 : 1;
    }
    seq->raiseChange(changeSeqRedraw);
}

CStr laneSelectorText(CSequencer* seq, CTrack* track, int32_t index) {
    if (!track || index < 0) return CStr();
    int32_t i = 0;
    for (CControllerLane* l : listItems<CControllerLane>(track->controllerLanes)) {
        if (!l->shown) continue;
        if (i++ == index) return controllerLaneName(seq, l);
    }
    return CStr();
}
