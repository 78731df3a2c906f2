// GUI thread: bounce and freeze, the song's offline jobs around the render
// loop. The commands refuse while the song plays, else post the job; the
// job renders (through the export dialog when one is registered) and turns
// the files into an audio track, or into frozen audio of the tracks.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/project.h"
#include "engine/project_options.h"
#include "engine/undo.h"
#include "framework/base/file_system.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/file_names.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"
#include "sequencer/playback/render_job.h"

namespace {

const char* const kBounceCaption = "Bounce to new track";
const char* const kSamplerCaption = "Bounce to Drum sampler";
const char* const kNoDrumTrackText = "Select a drum track to bounce to";

class CSongJob : public COfflineJob {
public:
    CSongJob(CSequencer* s, int k) : sequencer(s), kind(k) {}
    void run(CProject*) override {
        if (kind == CSequencer::kRenderFreeze)
            sequencer->freezeTracks();
        else if (kind == CSequencer::kRenderSampler)
            sequencer->bounceToSampler();
        else
            sequencer->renderToTrack();
    }
    CSequencer* sequencer;
    int kind;
};

void setCachedOption(CProject* root, const char* name, int32_t value) {
    for (COption* o : listItems<COption>(root->options))
        if (o->name == CStr(name)) {
            o->kind = 2;
            o->value = value;
            return;
        }
    COption* o = new COption;
    o->name = CStr(name);
    o->kind = 2;
    o->value = value;
    root->options.add(o);
}

// The first output channel of every Audio Out of the project.
void addAudioOutChannels(CProject* root, CRenderJob* job, CAudioFile* file) {
    for (CComp* c : listItems<CComp>(root->children))
        if (c->type == compAudioOut)
            if (CChannel* ch = c->firstOutputChannel()) {
                job->channels.add(ch);
                ch->renderFile = file;
            }
}

void clearRenderFiles(CRenderJob* job) {
    for (CChannel* ch : listItems<CChannel>(job->channels)) ch->renderFile = nullptr;
}

// The reader of a rendered file takes the overview its writer made, so that
// the peak loader has nothing to build.
void takePeaks(CAudioFile* reader, CAudioFile* writer) {
    if (!writer->collectPeaks || writer->peakFrames != writer->frameCount || writer->channels != reader->channels) return;
    if (!reader->peaks.assign(writer->peaks)) {
        reader->peaks.clear();
        return;
    }
    reader->peakFrames = writer->peakFrames;
    for (int c = 0; c < 2; ++c) {
        reader->peakMin[c] = writer->peakMin[c];
        reader->peakMax[c] = writer->peakMax[c];
    }
    reader->peaksNeeded = 0;
}

}  // namespace

bool CSequencer::requestRender(int kind) {
    if (playingFlag.load() || (project && project->playing)) {
        if (kind == CSequencer::kRenderFreeze)
            showMessage(CStr("Render"), CStr("Can't freeze while song is playing"));
        else
            showMessage(CStr(kind == CSequencer::kRenderSampler ? kSamplerCaption : kBounceCaption),
                        CStr("Cant render while song is playing"));
        return false;
    }
    if (!project) return false;
    // A pad needs a drum kit with room to go to.
    if (kind == CSequencer::kRenderSampler && !samplerBounceTrack()) {
        showMessage(CStr(kSamplerCaption), CStr(kNoDrumTrackText));
        return false;
    }
    if (kind == CSequencer::kRenderSampler && padsOnceApplied(samplerBounceTrack(), nullptr) >= kMaxDrumPads) {
        showMessage(CStr(kSamplerCaption), CStr(kDrumKitFullText));
        return false;
    }
    COfflineJob* job = new CSongJob(this, kind);
    // A job already waiting stays.
    if (project->postOfflineJob(job) != job) {
        delete job;
        return false;
    }
    return true;
}

CStr CSequencer::renderPath(const char* name, int* temporary) {
    project->audioFolder(true);
    const CStr folder = project->takeFolder(temporary);
    if (folder.isEmpty()) return CStr();
    return uniqueFilePath(CStr(name), CStr(".wav"), folder, fileExists);
}

// Steps 1 to 5 of both bounces: the step, the render file, the job and
// the dialog. "" when the file could not be made or the user cancelled
// (the step is then committed empty); else the path of the rendered file,
// kept and finished, which the caller turns into a track or a pad, and its
// writer (the caller's to delete).
CStr CSequencer::renderBounce(CUndoAction** stepOut, int* temporary, int32_t* startTick, CAudioFile** writerOut) {
    CProject* root = project;
    CUndoAction* step = root->beginUndoStep(CStr(kBounceCaption), this, 0x400010);
    *stepOut = step;
    const CStr path = renderPath("render", temporary);
    CAudioFile* writer = path.isEmpty() ? nullptr : createAudioFileForWriting(path);
    if (!writer) {
        // No folder to put it in: the file the audio folder would hold is told.
        const CStr told =
            path.isEmpty() ? uniqueFilePath(CStr("render"), CStr(".wav"), root->audioFolder(false), fileExists) : path;
        showMessage(CStr(kBounceCaption), CStr("Could not create file ") + told);
        root->commitUndoStep(step, false);
        return CStr();
    }
    root->noteCreatedFile(path);
    CRenderJob job(root, this);
    job.mode[0] = 0;
    job.mode[1] = 1;
    job.mode[2] = 0;
    job.source = root->optionValue("bounce-selection", job.source);
    // A new job's rate (44.1 kHz), not the project's: the render runs the
    // project at the job's rate.
    job.checkFormat();
    writer->setFormat(job.sampleRate, job.bits, job.channelCount);
    writer->writeHeader();
    keepLoop = 0;
    bounceRender = 1;
    freezeRender = 0;
    addAudioOutChannels(root, &job, writer);
    const bool rendered = runRenderDialog(&job, CStr(kBounceCaption), true, writer) && !job.cancelled;
    clearRenderFiles(&job);
    bounceRender = 0;
    if (!rendered) {
        delete writer;  // not kept: the file goes
        root->commitUndoStep(step, false);
        return CStr();
    }
    setCachedOption(root, "bounce-selection", job.source);
    *startTick = job.startTick;
    // The file just rendered stays when its writer goes.
    writer->keepFile = 1;
    writer->finishWriting();
    *writerOut = writer;
    return path;
}

void CSequencer::renderToTrack() {
    CProject* root = project;
    if (!root) return;
    CUndoAction* step = nullptr;
    int temporary = 0;
    int32_t startTick = 0;
    CAudioFile* writer = nullptr;
    const CStr path = renderBounce(&step, &temporary, &startTick, &writer);
    if (path.isEmpty()) return;
    CAudioFile* file = new CAudioFile;
    file->streamed = 1;
    file->takeFlag = temporary ? 1 : 0;
    const bool opened = file->open(path);
    if (opened) takePeaks(file, writer);
    delete writer;
    if (!opened) {
        delete file;
        showMessage(CStr(kBounceCaption), CStr("Could not create file ") + path);
        root->commitUndoStep(step, false);
        return;
    }
    step->recordInsert(file, &root->audioFiles, -1);
    CLane* lane = addTrack(kTrackAudio, currentProgram(), step, -1);
    if (lane) {
        CAudioPart* part = new CAudioPart;
        part->flags |= kPartSelected;
        part->multiclip = 0;
        part->name = pathFileName(path);
        part->start = startTick;
        part->length = 3840;
        part->channels = file->channels;
        CAudioEvent* e = newAudioEvent(nullptr);
        e->sample = file;
        e->regionStart = 0;
        e->regionEnd = file->frameCount - 1;
        part->insertEvent(0, e);
        step->recordInsert(part, &lane->parts, -1);
    }
    root->pauseBackgroundThreads();
    root->commitUndoStep(step, false);
    root->resumeBackgroundThreads();
}

CTrack* CSequencer::samplerBounceTrack() {
    CTrack* t = firstSelectedTrack();
    return t && t->trackType == kTrackDrum && t->drumKitLayer() ? t : nullptr;
}

void CSequencer::bounceToSampler() {
    CProject* root = project;
    if (!root) return;
    // The selection may have changed since the command posted the job.
    CTrack* track = samplerBounceTrack();
    if (!track) {
        showMessage(CStr(kSamplerCaption), CStr(kNoDrumTrackText));
        return;
    }
    if (padsOnceApplied(track, nullptr) >= kMaxDrumPads) {
        showMessage(CStr(kSamplerCaption), CStr(kDrumKitFullText));
        return;
    }
    CUndoAction* step = nullptr;
    int temporary = 0;
    int32_t startTick = 0;
    CAudioFile* writer = nullptr;
    const CStr path = renderBounce(&step, &temporary, &startTick, &writer);
    if (path.isEmpty()) return;
    delete writer;
    // The pad holds the sound in memory and the song saves it: the file
    // has done its work.
    CSampleZone* zone = new CSampleZone;
    const bool loaded = zone->open(path) && zone->loaded && zone->frameCount > 0;
    deleteFile(path);
    if (!loaded) {
        delete zone;
        showMessage(CStr(kBounceCaption), CStr("Could not create file ") + path);
        root->commitUndoStep(step, false);
        return;
    }
    zone->streamed = 0;
    zone->takeFlag = 0;
    CSynthLayer* layer = track->drumKitLayer();
    CDrumPad* pad = new CDrumPad(track, root->blockSize > 0 ? root->blockSize : 1024, root->sampleRate);
    pad->addZone(zone);
    pad->setName(pathFileName(path));
    pad->layer = layer;
    step->recordInsert(zone, &samplePool, -1);
    step->recordInsert(pad, &layer->sounds, -1);
    // The pad's channel joins the track's pad strip with it; the pad owns it.
    if (track->padStrip) step->recordInsert(pad->channel, &track->padStrip->outputChannels, -1)->ownsHeld = 0;
    step->setIntValue(&track->noteViewHeight, track->noteViewHeight + 20);
    root->commitUndoStep(step, false);
}

void CSequencer::freezeTracks() {
    CProject* root = project;
    CProgram* program = currentProgram();
    if (!root || !program) return;
    // A saved song whose folder went missing (the song file copied alone)
    // gets it again.
    const CStr folder = root->madeAudioFolder();
    if (root->projectPath.isEmpty() || folder.isEmpty()) {
        showMessage(CStr("Freeze"), CStr("Project must be saved before you can freeze track"));
        return;
    }
    CRenderJob job(root, this);
    keepLoop = 0;
    std::vector<CFreezeEntry*> made;
    std::vector<int32_t> savedFlags;
    const int rate = static_cast<int>(root->sampleRate + 0.5f);
    auto freezeChannel = [&](CComp* comp, CChannel* ch, CLane* lane) {
        if (!ch || ch->renderFile) return;
        const CStr path = uniqueFilePath(CStr("freeze"), CStr(".wav"), folder, fileExists);
        CAudioFile* f = createAudioFileForWriting(path);
        if (!f) return;  // this channel is skipped
        root->noteCreatedFile(path);
        f->setFormat(rate, 16, 2);
        f->writeHeader();
        ch->renderFile = f;
        job.channels.add(ch);
        made.push_back(new CFreezeEntry(comp, ch, f, lane));
    };
    for (CLane* lane : listItems<CLane>(program->lanes)) {
        savedFlags.push_back(lane->readFlags());
        // Muted and soloed tracks render as they would sound alone.
        lane->clearFlags(kLaneMuted | kLaneSoloed);
        CTrack* t = lane->track;
        if (!t || !(t->flags & kTrackSelected) || lane->parts.count == 0) continue;
        if (lane->freezeEntries.count > 0) {
            // Unfreeze: the stream thread may be refilling these files.
            root->pauseBackgroundThreads();
            std::vector<CFreezeEntry*> gone;
            {
                CProjectLock lock(root);
                for (CFreezeEntry* e : listItems<CFreezeEntry>(lane->freezeEntries)) gone.push_back(e);
                lane->freezeEntries.clear();
            }
            for (CFreezeEntry* e : gone) {
                if (e->clip && e->clip->sample) e->clip->sample->keepFile = 0;
                delete e;
            }
            root->resumeBackgroundThreads();
            continue;
        }
        if (t->trackType == kTrackInstrument) {
            CList targets;
            root->collectMidiTargets(t, &targets);
            for (CComp* c : listItems<CComp>(targets))
                for (CChannel* ch : listItems<CChannel>(c->outputChannels)) freezeChannel(c, ch, lane);
            targets.clear();
        } else if (t->trackType == kTrackAudio || t->trackType == kTrackDrum) {
            freezeChannel(t, t->firstOutputChannel(), lane);
        }
    }
    if (!made.empty()) {
        bounceRender = 0;
        freezeRender = 1;
        job.sampleRate = rate;
        job.mode[0] = 1;
        job.mode[1] = 0;
        job.mode[2] = 1;
        const bool rendered = runRenderDialog(&job, CStr("Freeze"), true, nullptr) && !job.cancelled;
        clearRenderFiles(&job);
        freezeRender = 0;
        // A file that did not reach the disk whole (a write that failed
        // during the render or at its end) is told, and leaves its whole
        // lane unfrozen: a lane frozen in part would play one of its
        // instrument's channels from the file and skip the others.
        std::vector<CLane*> unwritten;
        CStr failedPaths;
        for (CFreezeEntry* e : made) {
            CAudioFile* f = e->clip ? e->clip->sample : nullptr;
            const bool heard = f && job.heardSignal(f);
            if (!f) continue;
            // Finished for playback; kept only when it joins its lane.
            f->keepFile = rendered && heard ? 1 : 0;
            if (!f->finishWriting() && heard && !job.cancelled) {
                unwritten.push_back(e->lane);
                failedPaths = failedPaths + CStr(failedPaths.isEmpty() ? "" : ", ") + f->path;
            }
            if (e->clip) e->clip->regionEnd = f->frameCount - 1;
        }
        // A write that failed stopped the render there: its file is told
        // (the others were cut short too and are not kept).
        if (job.failure == renderWriteFailed && failedPaths.find(job.failedPath.text()) < 0)
            failedPaths = failedPaths + CStr(failedPaths.isEmpty() ? "" : ", ") + job.failedPath;
        for (CFreezeEntry* e : made) {
            CAudioFile* f = e->clip ? e->clip->sample : nullptr;
            const bool lost = std::find(unwritten.begin(), unwritten.end(), e->lane) != unwritten.end();
            if (rendered && f && f->keepFile && !lost) {
                CProjectLock lock(root);
                e->lane->freezeEntries.add(e);
            } else {
                // A file not kept goes from the disk with its entry.
                if (f) f->keepFile = 0;
                delete e;
            }
        }
        if (!failedPaths.isEmpty()) showMessage(CStr("Freeze"), CStr("Could not write file ") + failedPaths);
    }
    int i = 0;
    for (CLane* lane : listItems<CLane>(program->lanes)) {
        const int32_t f = savedFlags[i++];
        lane->setFlags(f & (kLaneMuted | kLaneSoloed));
    }
    root->raiseChange(changeRouting);
    root->modified = true;
    raiseChange(changeSeqRedraw);
}
