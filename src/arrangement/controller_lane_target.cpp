#include "arrangement/controller_lane_target.h"

#include "arrangement/header_meters.h"
#include "engine/list_items.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

CTrack* findTrackOfControllerLane(CSequencer* seq, const CControllerLane* lane) {
    if (!seq || !lane) return nullptr;
    CProjectReadLock lock(seq->project);
    for (CTrack* t : listItems<CTrack>(seq->tracks))
        if (t->controllerLanes.indexOf(const_cast<CControllerLane*>(lane)) >= 0) return t;
    return nullptr;
}

bool setControllerLaneTarget(CSequencer* seq, CControllerLane* lane, int32_t kind, int32_t value) {
    if (!seq || !seq->project || !findTrackOfControllerLane(seq, lane)) return false;
    const bool midiKind = kind >= kKindVelocity && kind <= kKindChannelPressure;
    const bool controlChange = kind == kKindControlChange && value >= 0 && value < 128;
    // The target word holds a component, an output channel or a send: a lane
    // drives nothing only when it names none of them that is still there.
    const bool freeParam = kind == kKindParam && laneTargetKind(seq->project, lane) == kLaneTargetNone &&
                           value >= -1 && value < 128;
    if (!midiKind && !controlChange && !freeParam) return false;
    CProject* project = seq->project;
    CUndoAction* step = project->beginUndoStep(CStr("Output"), seq, 0x10);
    step->recordIntValue(&lane->laneKind);
    step->recordIntValue(&lane->number);
    step->recordIntValue(&lane->outputKind);
    int32_t laneKind = lane->laneKind, number = lane->number, output = lane->outputKind;
    if (midiKind) {
        laneKind = kind;
    } else if (controlChange) {
        laneKind = kKindControlChange;
        number = value;
    } else if (value < 0) {
        output = kLaneOutputPitchBend;
    } else {
        output = kLaneOutputController;
        number = value;
    }
    {
        // The views read what the lane shows under the model lock, which
        // the guard holds too.
        CProjectLock lock(project);
        lane->laneKind = laneKind;
        lane->number = number;
        lane->outputKind = output;
    }
    project->commitUndoStep(step, false);
    return true;
}
