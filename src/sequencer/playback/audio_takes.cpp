// GUI thread: the takes of audio tracks. A take is created when record is
// pressed, so the pass's first frame has a file to go to; its part appears
// at the first idle of the pass and follows what the record thread has
// written; when the pass finishes the part's region skips the recording
// latency and the track gets a fresh take object.
#include "engine/audio_file.h"
#include "engine/engine_messages.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

bool CTrack::createTake(const CStr& path, int temporary) {
    CProject* root = project;
    if (!takeFile) {
        CAudioFile* fresh = new CAudioFile;
        // Blocks compare their clips' files with it.
        CProjectLock lock(root);
        takeFile = fresh;
    }
    CAudioFile* f = takeFile;
    takeReady = 0;
    takeStopped = 0;
    takeFrames = 0;
    takeStopTold = 0;
    if (path.isEmpty() || !root) return false;
    f->streamed = 1;
    f->realTimeWrites = 1;
    f->keepFile = 0;  // kept once it is a part's take
    f->setFormat(static_cast<int>(root->sampleRate + 0.5f), root->recordBits, recordChannels);
    f->create(path);
    if (!f->file) {
        f->path = CStr();  // not ours: nothing to remove
        return false;
    }
    f->writeHeader();
    f->takeFlag = temporary ? 1 : 0;
    f->peaksNeeded = 0;
    root->noteCreatedFile(path);
    takeReady = 1;
    return true;
}

void CTrack::prepareTakePart(CProgram* program) {
    CProject* root = project;
    CAudioFile* take = takeFile;
    CLane* lane = recordLane ? recordLane : program->laneOf(this);
    if (!take || !takeReady.load() || !take->file || !lane || !root) return;
    CAudioPart* part = new CAudioPart;
    part->flags |= kPartSelected;
    part->multiclip = 0;
    part->channels = take->channels;
    part->name = pathFileName(take->path);
    const double start = program->recordStart;
    part->start = start > 0.0 ? (start < 2.0e9 ? static_cast<int32_t>(start) : 2000000000) : 0;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = take;
    e->regionStart = 0;
    e->regionEnd = takeFrames.load(std::memory_order_acquire) - 1;
    part->insertEvent(0, e);
    CUndoAction* step = root->recordStep;
    if (!step) step = root->recordStep = root->beginUndoStep(CStr("Record"), root, 0x402000);
    int at = 0;
    for (CPart* p : listItems<CPart>(lane->parts)) {
        if (p->start > part->start) break;
        ++at;
    }
    step->recordInsert(part, &lane->parts, at < lane->parts.count ? at : -1);
    step->recordInsert(take, &root->audioFiles, -1);
    // The background threads walk the audio file list.
    root->pauseBackgroundThreads();
    root->commitUndoStep(step, false);
    root->resumeBackgroundThreads();
    recordingPart = part;
    sequencer->raiseChange(changeSeqParts);
}

void CTrack::followTake() {
    CPart* part = recordingPart;
    CAudioEvent* e = part && part->type == kPartAudio ? static_cast<CAudioEvent*>(part->firstEvent()) : nullptr;
    if (e && e->sample == takeFile) {
        const int32_t end = takeFrames.load(std::memory_order_acquire) - 1;
        if (e->regionEnd != end) {
            CProjectLock lock(project);
            e->regionEnd = end;
        }
    }
    const uint8_t stopped = takeStopped.load();
    if (stopped && !takeStopTold && takeFile) {
        takeStopTold = 1;
        CStr text = stopped == kTakeTooLarge ? CStr("Recording stopped: the take reached the largest size of a file: ")
                                             : CStr("Recording stopped: could not write to ");
        sequencer->showMessage(CStr("Record"), text + takeFile->path);
    }
}

void CTrack::finishTake() {
    CAudioFile* take = takeFile;
    if (!take || !takeReady.load()) return;
    takeReady = 0;
    if (!take->finishTake() && !takeStopTold) {
        takeStopTold = 1;
        sequencer->showMessage(CStr("Record"), CStr("Recording stopped: could not write to ") + take->path);
    }
    CPart* part = recordingPart;
    CAudioEvent* e = part && part->type == kPartAudio ? static_cast<CAudioEvent*>(part->firstEvent()) : nullptr;
    if (!e || e->sample != take) {
        // A take that never became a part goes, with its file, once no
        // block can see it.
        CAudioFile* fresh = new CAudioFile;
        {
            CProjectLock lock(project);
            takeFile = fresh;
        }
        delete take;
        return;
    }
    CProject* root = project;
    const int32_t frames = take->frameCount;
    const int64_t latency = static_cast<int64_t>(root->optionValue("rec-latency", 0)) + root->trackLatencyMax +
                            root->busLatencyMax;
    // The old object stays with the audio event.
    CAudioFile* fresh = new CAudioFile;
    fresh->allocStreamBuffers();
    {
        CProjectLock lock(root);
        const int32_t last = frames > 0 ? frames - 1 : 0;
        e->regionStart = latency < 0 ? 0 : (latency > last ? last : static_cast<int32_t>(latency));
        e->regionEnd = frames - 1;
        take->keepFile = 1;
        // Blocks compare their clips' files with it: from now on the old
        // take plays as any clip.
        takeFile = fresh;
    }
}
