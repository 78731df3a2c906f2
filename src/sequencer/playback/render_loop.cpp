// GUI thread, inside an offline job: the render loop. The audio thread
// outputs silence meanwhile; each block still runs holding the engine
// guard, as a device block would.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio_file.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/project.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/playback/render_job.h"

namespace {

CRenderDialog registeredDialog = nullptr;

inline float clipUnit(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

}  // namespace

CRenderJob::CRenderJob(CProject* p, CSequencer* s) : project(p), sequencer(s) {}

CRenderJob::~CRenderJob() { channels.clear(); }

bool CRenderJob::heardSignal(const CAudioFile* file) const {
    return std::find(heard.begin(), heard.end(), file) != heard.end();
}

void CRenderJob::checkFormat() {
    if (sampleRate < 8000 || sampleRate > 192000) sampleRate = 44100;
    if (channelCount != 1 && channelCount != 2) channelCount = 2;
    if (bits != 16 && bits != 24 && bits != 32) bits = 16;
    if (bitrate < 8 || bitrate > 320) bitrate = 128;
}

bool renderOffline(CRenderJob* job, int32_t startTick, int32_t endTick) {
    CProject* root = job ? job->project : nullptr;
    CSequencer* seq = job ? job->sequencer : nullptr;
    if (!root || !seq || root->blockSize <= 0 || endTick <= startTick) return false;
    const int block = root->blockSize;
    const int32_t rate = static_cast<int32_t>(root->sampleRate + 0.5f);
    const int64_t preroll = std::max<int64_t>(0, static_cast<int64_t>(root->trackLatencyMax) + root->busLatencyMax);
    const int64_t length = std::llround(seq->ticksToSamples(startTick, endTick - startTick, rate));
    const float masterGain = root->masterVolume * root->masterVolume;
    std::vector<float> left(block), right(block);
    root->setPosition(startTick);
    root->play();
    bool ok = true;
    int64_t done = -preroll;
    int64_t told = 0;
    while (done < length) {
        if (job->cancelled || root->offlineCancel.load()) {
            job->cancelled = 1;
            ok = false;
            break;
        }
        {
            CEngineLock lock(root->engine);
            root->prepare(block);
            root->processBlock(block);
        }
        // The frames of this block inside the range, after the pre-roll.
        const int from = done < 0 ? static_cast<int>(std::min<int64_t>(block, -done)) : 0;
        const int to = static_cast<int>(std::min<int64_t>(block, length - done));
        for (CChannel* ch : listItems<CChannel>(job->channels)) {
            CAudioFile* f = ch->renderFile;
            if (!f || to <= from || !ch->bufferL || !ch->bufferR || ch->bufferFrames < block) continue;
            const float g = ch->owner && ch->owner->type == compAudioOut ? masterGain : 1.0f;
            const int n = to - from;
            bool signal = false;
            for (int i = 0; i < n; i++) {
                left[i] = clipUnit(g * ch->bufferL[from + i]);
                right[i] = clipUnit(g * ch->bufferR[from + i]);
                signal = signal || left[i] != 0.0f || right[i] != 0.0f;
            }
            if (signal && !job->heardSignal(f)) job->heard.push_back(f);
            // A mono file's encoder writes (L + R) / 2.
            if (!f->writeFrames(n, left.data(), right.data(), false)) ok = false;
        }
        done += block;
        if (job->progress && done - told >= 32768) {
            told = done;
            job->progress(job, done < length ? done : length, length);
        }
    }
    root->stop();
    return ok;
}

void setRenderDialog(CRenderDialog dialog) { registeredDialog = dialog; }

bool hasRenderDialog() { return registeredDialog != nullptr; }

bool runRenderDialog(CRenderJob* job, const CStr& caption, CAudioFile* renderFile) {
    if (!job) return false;
    if (registeredDialog) return registeredDialog(job, caption, renderFile);
    // No dialog: the whole song from the job's start.
    const int32_t end = job->endTick >= 0 ? job->endTick : (job->sequencer ? job->sequencer->getLength() : 0);
    return renderOffline(job, job->startTick, end) && !job->cancelled;
}
