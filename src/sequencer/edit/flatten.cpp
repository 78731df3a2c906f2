// "Flatten": a multi-clip audio part rendered offline through its track
// into one new file, which a single-clip part then plays in its place.
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/recorder.h"
#include "engine/undo.h"
#include "sequencer/model/folders.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/render_job.h"

namespace {

class CFlattenJob : public COfflineJob {
public:
    explicit CFlattenJob(CSequencer* s) : sequencer(s) {}
    void run(CProject*) override { sequencer->flatten(); }
    CSequencer* sequencer;
};

bool isMultiClip(CPart* p) { return p->type == kPartAudio && static_cast<CAudioPart*>(p)->multiclip == 1; }

// Renders one part alone through its lane's track into a new file; null
// when the file cannot be made or the render did not write it whole.
CAudioFile* renderPart(CSequencer* seq, CLane* lane, CPart* part, const CStr& name) {
    CProject* root = seq->project;
    CTrack* track = lane->track;
    CChannel* channel = track ? track->firstOutputChannel() : nullptr;
    if (!channel) return nullptr;
    int channels = 1;
    for (CEventNode* n = part->firstEvent(); n; n = n->next) {
        const CAudioEvent* e = static_cast<CAudioEvent*>(n);
        if (e->sample && e->sample->channels > 1) channels = 2;
    }
    CRecorder recorder(root);
    CAudioFile* file = recorder.create(name, 44100, 16, channels);
    if (!file) return nullptr;
    // The track's inserts stay out of the rendering.
    std::vector<int32_t> power;
    for (CComp* c : listItems<CComp>(channel->inserts)) {
        power.push_back(c->power);
        c->setPower(0);
    }
    const int32_t laneFlags = lane->readFlags();
    const int32_t partFlags = part->flags;
    lane->clearFlags(kLaneMuted);
    part->flags &= ~kPartMuted;
    CRenderJob job(root, seq);
    job.sampleRate = 44100;
    job.channelCount = channels;
    job.channels.add(channel);
    channel->renderFile = file;
    if (CProgram* program = seq->currentProgram()) {
        if (program->stopRequest.load()) {
            program->stopRequest = 0;
            lane->stopVoices();
        }
    }
    bool ok = renderOffline(&job, part->start, part->start + seq->partLength(part));
    channel->renderFile = nullptr;
    lane->setFlags(laneFlags & kLaneMuted);
    part->flags = partFlags;
    size_t i = 0;
    for (CComp* c : listItems<CComp>(channel->inserts)) c->setPower(power[i++]);
    file->keepFile = 1;
    ok = file->finishWriting() && ok;
    if (!ok) {
        // A short file would claim frames it does not hold.
        file->keepFile = 0;
        delete file;
        return nullptr;
    }
    return file;
}

}  // namespace

bool CSequencer::flattenCommand() {
    if (playingFlag.load() || (project && project->playing)) {
        showMessage(CStr("Flatten"), CStr("Can't render while song is playing"));
        return false;
    }
    if (!project) return false;
    COfflineJob* job = new CFlattenJob(this);
    if (project->postOfflineJob(job) != job) {
        delete job;
        return false;
    }
    return true;
}

void CSequencer::flatten() {
    CProgram* program = currentProgram();
    if (!project || !program) return;
    showWaitCursor(true);
    // Everything is silent but the part being rendered, a closed folder's
    // tracks too: what the track monitors (a bus they send to) would
    // otherwise carry them into the file.
    std::vector<int32_t> laneFlags;
    std::vector<std::vector<int32_t>> partFlags;
    for (CLane* l : listItems<CLane>(program->lanes)) {
        laneFlags.push_back(l->readFlags());
        l->clearFlags(kLaneSoloed);
        l->setFlags(kLaneMuted);
        partFlags.emplace_back();
        for (CPart* p : listItems<CPart>(l->parts)) {
            partFlags.back().push_back(p->flags);
            p->flags |= kPartMuted;
        }
    }
    CUndoAction* step = project->beginUndoStep(CStr("Flatten"), this, 0x80 | 0x400000);
    bool failed = false;
    // The selected parts of the current lanes, in their order (a copy: the
    // render may run the window's idle, which refills them).
    for (CLane* l : shownLanes(this)) {
        std::vector<CPart*> chosen;
        for (CPart* p : listItems<CPart>(l->parts))
            if ((p->flags & kPartSelected) && isMultiClip(p->rootPart())) chosen.push_back(p);
        for (CPart* p : chosen) {
            CAudioFile* file = renderPart(this, l, p, p->getName().isEmpty() ? CStr("flatten") : p->getName());
            if (!file) {
                failed = true;
                continue;
            }
            CAudioPart* flat = static_cast<CAudioPart*>(p->rootPart()->clone(true));
            flat->mainList().freeAll();
            flat->aliasSource = nullptr;
            flat->start = p->start;
            flat->length = p->length;
            flat->offset = 0;
            flat->multiclip = 0;
            flat->channels = file->channels;
            // Copied while the render still holds the part silent: the new
            // part is the part as it plays.
            flat->flags &= ~kPartMuted;
            CAudioEvent* e = newAudioEvent(nullptr);
            e->sample = file;
            e->regionStart = 0;
            e->regionEnd = file->frameCount > 0 ? file->frameCount - 1 : 0;
            flat->insertEvent(0, e);
            step->recordInsert(file, &project->audioFiles, -1);
            step->recordRemove(p, &l->parts);
            step->recordInsert(flat, &l->parts, -1);
        }
    }
    size_t li = 0;
    for (CLane* l : listItems<CLane>(program->lanes)) {
        l->clearFlags(kLaneMuted | kLaneSoloed);
        l->setFlags(laneFlags[li] & (kLaneMuted | kLaneSoloed));
        size_t pi = 0;
        for (CPart* p : listItems<CPart>(l->parts)) p->flags = partFlags[li][pi++];
        li++;
    }
    project->commitUndoStep(step, false);
    showWaitCursor(false);
    if (failed) showMessage(CStr("Flatten"), CStr("Could not write the flattened file"));
}
