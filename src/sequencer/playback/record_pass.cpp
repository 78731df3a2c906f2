// A recording pass of the song: which tracks are armed when the record
// button is pressed (GUI thread), where the pass starts (its first block,
// audio thread), and what finishing leaves behind (GUI idle).
#include <cmath>

#include "engine/project.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

void CSequencer::deselectAllParts() {
    CProjectLock lock(project);
    for (CProgram* p : listItems<CProgram>(programs))
        for (CLane* l : listItems<CLane>(p->lanes)) selectPartsOf(&l->parts, false, false, nullptr);
}

void CSequencer::startRecording(int arg) {
    if (arg == kRecordArm) {
        armRecording();
        return;
    }
    // The pass's first block: it starts where the song stands.
    for (CProgram* p : listItems<CProgram>(programs)) p->recordStart = static_cast<double>(p->position);
    recordingFinished = 0;
}

void CSequencer::armRecording() {
    stepCursor.clear();
    CProgram* program = currentProgram();
    if (!program) return;
    deselectAllParts();
    const double position = program->position;
    const int32_t c = static_cast<int32_t>(std::floor(position + 0.5));
    CProjectLock lock(project);
    program->recordStart = position;
    for (CLane* lane : listItems<CLane>(program->lanes)) {
        CTrack* t = lane->track;
        if (!t) continue;
        const bool selected = (t->flags & kTrackSelected) != 0;
        if (!selected && countShownControllerLanes(&t->controllerLanes) == 0) continue;
        t->endRecordingPass();
        t->recordLane = lane;
        t->automationPass = program->recordPasses.load();
        // What was played before the pass does not belong to it.
        t->recordRing->clear();
        CPart* under = nullptr;
        for (CPart* p : listItems<CPart>(lane->parts))
            if (p->start <= c && static_cast<int64_t>(c) < static_cast<int64_t>(p->start) + p->length) {
                under = p;
                break;
            }
        switch (t->trackType) {
        case kTrackInstrument:
        case kTrackDrum:
            t->recordingPart = under;
            if (under) under->flags |= kPartSelected;
            t->armed = 1;
            break;
        case kTrackAudio:
            if (!selected) {
                // Automation only, into the part under the start.
                t->recordingPart = under;
                t->armed = 1;
            }
            break;
        default:
            break;
        }
    }
    raiseChange(changeSeqParts);
}

void CSequencer::finishRecording() {
    // The last entries of the pass (played since the last idle) first.
    for (CTrack* t : listItems<CTrack>(tracks))
        if (t->armed) t->idleRecording();
    CProjectLock lock(project);
    for (CTrack* t : listItems<CTrack>(tracks)) {
        if (!t->armed) continue;
        t->armed = 0;
        t->endRecordingPass();
        t->recordLane = nullptr;
    }
    raiseChange(changeSeqParts);
    if (recordingFlag.load()) recordingFlag.store(0);
    recordingFinished = 1;
}
