#include "arrangement/track_header_lanes.h"

#include "editing/lane_captions.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

void toggleShowAllLanes(CSequencer* seq, CTrack* track) {
    if (!seq) return;
    if (track) {
        track->laneStacking = track->laneStacking ? 0 : 1;
    } else {
        for (CLane* l : shownLanes(seq))
            if (CTrack* t = l->track)
                if (t->flags & kTrackSelected) t->laneStacking = t->laneStacking ? 0 : 1;
    }
    seq->raiseChange(changeSeqRedraw);
}

namespace {

bool anyLaneSelected(CTrack* t) {
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes))
        if (l->flags & 1) return true;
    return false;
}

void flipLaneArea(CTrack* t) {
    t->flags ^= kTrackRowsOpen;
    if (t->flags & kTrackRowsOpen) return;
    // The lanes' rows go: a selection held only by a lane moves to the track.
    if ((t->flags & kTrackSelected) || !anyLaneSelected(t)) return;
    t->flags |= kTrackSelected;
    for (CControllerLane* l : listItems<CControllerLane>(t->controllerLanes)) l->flags &= ~1;
}

}  // namespace

void toggleLaneArea(CSequencer* seq, CTrack* track) {
    if (!seq) return;
    if (track) {
        flipLaneArea(track);
    } else if (CProgram* program = seq->currentProgram()) {
        // Every lane of the program, a closed folder's too: a selected
        // track there would stay open behind its folder otherwise.
        for (CLane* l : listItems<CLane>(program->lanes))
            if (CTrack* t = l->track)
                if ((t->flags & kTrackSelected) || countShownControllerLanes(&t->controllerLanes) > 0)
                    flipLaneArea(t);
    }
    // A folder opened or closed shows or hides what it holds.
    seq->refreshCurrentLanes();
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
