// A recording pass of the song: which tracks are armed when the record
// button is pressed (GUI thread), where the pass starts (its first block,
// audio thread), and what finishing leaves behind (GUI idle).
#include <cmath>
#include <vector>

#include "engine/engine_messages.h"
#include "engine/project.h"
#include "framework/base/file_system.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/file_names.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/record_thread.h"

// Without the engine guard: the walk grows with the song, and the
// selection bit reaches blocks as one word (setPartSelected).
void CSequencer::deselectAllParts() {
    CProgram* p = currentProgram();
    if (!p) return;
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

CSequencer::MessageHook CSequencer::messageHook = nullptr;

void CSequencer::showMessage(const CStr& caption, const CStr& text) {
    if (messageHook)
        messageHook(this, caption, text);
    else
        engineMessage(caption + CStr(": ") + text);
}

bool CSequencer::createTakes(CProgram* program, const CStr& folder, int temporary) {
    bool wanted = false;
    for (CLane* lane : listItems<CLane>(program->lanes))
        if (CTrack* t = lane->track)
            if (t->trackType == kTrackAudio && (t->flags & kTrackSelected)) wanted = true;
    if (!project || !wanted) return wanted;
    if (folder.isEmpty() || !isDirectory(folder)) {
        raiseChange(changeSeqTakeFolder);
        return true;
    }
    if (!recordThread) {
        recordThread = new CRecordThread(this);
        if (!recordThread->start()) {
            delete recordThread;
            recordThread = nullptr;
            return true;
        }
        recordThread->setPriority(2);
    }
    recordThread->takeFolder = folder;
    recordThread->temporary = static_cast<uint8_t>(temporary);
    for (CLane* lane : listItems<CLane>(program->lanes)) {
        CTrack* t = lane->track;
        if (!t || t->trackType != kTrackAudio || !(t->flags & kTrackSelected)) continue;
        // Each take is on disk before the next name is chosen. A take that
        // cannot be created leaves its track unarmed.
        const CStr path = uniqueFilePath(sanitizeFileName(t->getName()), CStr(".wav"), folder, fileExists);
        if (t->createTake(path, temporary) && !recordThread->addTake(t, t->takeFile)) t->takeReady = 0;
    }
    return true;
}

void CSequencer::armRecording() {
    stepCursor.clear();
    CProgram* program = currentProgram();
    // Every pass makes a saved project's audio folder when it is missing,
    // also one that records no audio or has no program to record into.
    int temporary = 0;
    const CStr folder = project ? project->takeFolder(&temporary) : CStr();
    if (!program) return;
    deselectAllParts();
    // Files first, outside the guard.
    const bool audio = createTakes(program, folder, temporary);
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
            if (selected) {
                if (t->takeReady.load()) t->armed = 1;
            } else {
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
    if (audio && recordThread) {
        recordThread->busy = 1;
        recordThread->signal();
    }
}

void CSequencer::endTrackRecording(CTrack* t) {
    if (!t || (!t->armed.load() && !t->takeReady.load())) return;
    // What it played since the last idle joins its part first.
    if (t->armed.load()) t->idleRecording();
    {
        // Between blocks: no block feeds its take after this.
        CProjectLock lock(project);
        t->armed = 0;
    }
    if (recordThread) recordThread->removeTake(t);
    if (t->trackType == kTrackAudio) t->finishTake();
    t->endRecordingPass();
    t->recordLane = nullptr;
    raiseChange(changeSeqParts);
}

void CSequencer::finishRecording() {
    // No cycle of the record thread runs from here on.
    if (recordThread) recordThread->endPass();
    // The last entries of the pass (played since the last idle) first.
    for (CTrack* t : listItems<CTrack>(tracks))
        if (t->armed) t->idleRecording();
    std::vector<CTrack*> finished;
    {
        // Disarmed between blocks: no block feeds a take after this.
        CProjectLock lock(project);
        for (CTrack* t : listItems<CTrack>(tracks)) {
            if (!t->armed) continue;
            t->armed = 0;
            finished.push_back(t);
        }
    }
    for (CTrack* t : finished) {
        if (t->trackType == kTrackAudio) t->finishTake();
        t->endRecordingPass();
        t->recordLane = nullptr;
    }
    // Takes made for tracks that never got armed (their file would stay).
    for (CTrack* t : listItems<CTrack>(tracks))
        if (t->trackType == kTrackAudio && t->takeReady.load()) t->finishTake();
    CProjectLock lock(project);
    raiseChange(changeSeqParts);
    if (recordingFlag.load()) recordingFlag.store(0);
    recordingFinished = 1;
}
