// Audio edit ranges, new sample files, splicing clips and dropping files.
#include "audio_splice.h"

#include <algorithm>

#include "audio_event_geometry.h"
#include "audio_frames.h"
#include "edit_math.h"
#include "engine/audio_file.h"
#include "engine/audio_function_render.h"
#include "engine/project.h"
#include "engine/recorder.h"
#include "engine/undo.h"
#include "part_copy.h"
#include "sequencer/model/edit_state.h"
#include "sequencer/model/grid.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/time_base.h"

namespace {

CAudioEvent* firstClip(CPart* p) {
    return p && p->type == kPartAudio ? static_cast<CAudioEvent*>(p->firstEvent()) : nullptr;
}

}  // namespace

bool CSequencer::editRangeInPart(CPart* part, int32_t* from, int32_t* to) {
    if (!part || !(part->flags & kPartSelected) || part->type != kPartAudio || !editState) return false;
    if (editState->rangePart != part || editState->rangeStart >= editState->rangeEnd) return false;
    CAudioEvent* e = firstClip(part);
    if (!e || !e->sample) return false;
    const int32_t rate = static_cast<int32_t>(e->sample->sampleRate);
    // Truncated, but a whole frame that the tempo map's sums miss by a
    // rounding error stays whole.
    const int64_t a = e->regionStart + static_cast<int64_t>(ticksToSamples(part->start, editState->rangeStart, rate) + 1e-6);
    const int64_t b = e->regionStart + static_cast<int64_t>(ticksToSamples(part->start, editState->rangeEnd, rate) + 1e-6);
    int64_t f = a, t = b;
    if (e->direction) {
        // What is heard first lies at the region's end.
        f = static_cast<int64_t>(e->regionStart) + e->regionEnd - b;
        t = static_cast<int64_t>(e->regionStart) + e->regionEnd - a;
    }
    *from = clampInt64(f, INT32_MIN, INT32_MAX);
    *to = clampInt64(t, INT32_MIN, INT32_MAX);
    return true;
}

CAudioFile* CSequencer::writeSampleFile(CAudioFile* source) {
    if (!source || !project) return nullptr;
    CRecorder recorder(project);
    return recorder.createLike(source);
}

bool spliceAudio(CSequencer* seq, CUndoAction* step, CPart* clip, CPart* target, int32_t tick) {
    CProject* root = seq->project;
    CAudioEvent* te = firstClip(target);
    CAudioEvent* ce = firstClip(clip);
    if (!root || !te || !te->sample || !ce || !ce->sample) return false;
    CAudioFile* src = te->sample;
    // A streamed file is read through a reader of this edit's own: the
    // playing clips stream from the file's handle and read-ahead.
    CAudioFile ownSource, ownClip;
    CAudioFile* srcRead = src;
    CAudioFile* clipRead = ce->sample;
    if (src->streamed) {
        if (!openOwnReader(src, &ownSource)) {
            seq->showMessage(CStr("Paste"), CStr("Could not read ") + src->path);
            return false;
        }
        srcRead = &ownSource;
    }
    if (ce->sample == src) {
        clipRead = srcRead;
    } else if (ce->sample->streamed) {
        if (!openOwnReader(ce->sample, &ownClip)) {
            seq->showMessage(CStr("Paste"), CStr("Could not read ") + ce->sample->path);
            return false;
        }
        clipRead = &ownClip;
    }
    CAudioFile* out = seq->writeSampleFile(src);
    if (!out) {
        seq->showMessage(CStr("Paste"), CStr("Could not create file"));
        return false;
    }
    const int32_t at = audioEventPlaySampleAt(te, tick - target->start, seq->partLength(target), root->tempo);
    const int64_t g = std::min<int64_t>(std::max(at, 0), src->frameCount);
    const int64_t clipFrames = std::max<int64_t>(0, static_cast<int64_t>(ce->regionEnd) - ce->regionStart + 1);
    bool ok = copyAudioFrames(srcRead, out, 0, g) &&
              copyAudioFrames(clipRead, out, ce->regionStart, ce->regionStart + clipFrames) &&
              copyAudioFrames(srcRead, out, g, src->frameCount);
    out->keepFile = 1;
    ok = out->finishWriting() && ok;
    if (!ok) {
        // A short file would play less than its region claims.
        const CStr path = out->path;
        out->keepFile = 0;
        delete out;
        seq->showMessage(CStr("Paste"), CStr("Could not write file ") + path);
        return false;
    }
    CPart* copy = editableCopy(target);
    CAudioEvent* e = firstClip(copy);
    e->sample = out;
    e->regionEnd = clampInt64(std::min<int64_t>(static_cast<int64_t>(e->regionEnd) + clipFrames, out->frameCount - 1),
                              0, INT32_MAX);
    step->recordInsert(out, &root->audioFiles, -1);
    recordEventSwap(step, target->rootPart(), copy);
    step->changeFlags |= 0x400000;
    return true;
}

CPart* CSequencer::insertSampleAt(CAudioFile* file, CLane* lane, int32_t tick, CUndoAction* step, CPart* part) {
    if (!file || !step) return nullptr;
    CAudioEvent* e = newAudioEvent(nullptr);
    e->sample = file;
    e->regionStart = 0;
    e->regionEnd = file->frameCount > 0 ? file->frameCount - 1 : 0;
    if (part && part->type == kPartAudio) {
        CPart* copy = editableCopy(part);
        CAudioPart* a = static_cast<CAudioPart*>(copy);
        const int64_t at = static_cast<int64_t>(tick) - part->start - part->offset;
        copy->insertEvent(eventTick(at), e);
        int32_t count = 0;
        for (CEventNode* n = copy->mainList().head(); n; n = n->next) count++;
        if (count > 1) a->multiclip = 1;
        // The part keeps its length: a clip that starts inside it sounds
        // whole. Only one that would start at or past its end (and so never
        // play) has it grow, in whole quarters, to hold that clip.
        const int64_t from = static_cast<int64_t>(tick) - part->start;
        if (from >= part->length) {
            const int64_t end = from + audioEventLengthTicks(project, e);
            const int32_t need = clampInt64((end + 959) / 960 * 960, 0, INT32_MAX);
            if (need > part->length) step->setIntValue(&part->rootPart()->length, need);
        }
        const int32_t wasMulti = static_cast<CAudioPart*>(part->rootPart())->multiclip;
        if (wasMulti != a->multiclip) step->setIntValue(&static_cast<CAudioPart*>(part->rootPart())->multiclip, a->multiclip);
        recordEventSwap(step, part->rootPart(), copy);
        return part;
    }
    if (!lane) {
        freeEventNode(e);
        return nullptr;
    }
    // One bar, selected; a single clip's part takes its length from the
    // clip as it plays.
    CAudioPart* p = new CAudioPart;
    p->start = std::max(0, tick);
    p->flags |= kPartSelected;
    p->multiclip = 0;
    p->channels = file->channels;
    p->setName(pathFileName(file->path));
    p->insertEvent(0, e);
    p->length = 3840;
    step->recordInsert(p, &lane->parts, -1);
    return p;
}

CStr dropStepName(const std::vector<CStr>& names) {
    CStr s("Drop ");
    for (size_t i = 0; i < names.size(); i++) s = (i ? s + CStr(", ") : s) + names[i];
    return s;
}

bool dropOnPart(CSequencer* seq, CPart* part, const std::vector<CAudioDrop>& items, int32_t tick, int32_t gridStep) {
    if (!seq || !seq->project || !part || part->type != kPartAudio) return false;
    CProject* root = seq->project;
    CLane* lane = seq->findLaneOfPart(part);
    const int32_t at = snapToGrid(gridStep > 0 ? gridStep : 1, std::max(0, tick), true);
    CUndoAction* step = root->beginUndoStep(CStr("Drop"), seq, 0x90);
    std::vector<CStr> names, unread;
    bool opened = false;
    for (const CAudioDrop& item : items) {
        CAudioFile* f = item.file;
        if (!f && isAudioFileName(item.path)) {
            bool isNew = false;
            f = root->openAudioFile(item.path, true, &isNew);
            if (!f) unread.push_back(item.path);
            // A file new to the project joins its list with the step (the
            // loader and stream threads walk the list) and leaves it again
            // with an undo.
            if (isNew) {
                step->recordInsert(f, &root->audioFiles, -1);
                opened = true;
            }
        }
        if (!f) continue;
        names.push_back(pathFileName(f->path));
        seq->insertSampleAt(f, lane, at, step, part);
        // The next file joins the copy this one made: apply before it.
        root->commitUndoStep(step, false);
    }
    step->label = dropStepName(names);
    root->commitUndoStep(step, false);
    if (opened) {
        // Listed now: the loader builds their overviews.
        root->startBackgroundThreads();
        root->wakeLoader();
    }
    // A damaged or missing file is never passed over in silence.
    if (!unread.empty()) {
        CStr text("Could not read ");
        for (size_t i = 0; i < unread.size(); ++i) text = text + CStr(i ? ", " : "") + unread[i];
        seq->showMessage(CStr("Drop"), text);
    }
    return !names.empty();
}
