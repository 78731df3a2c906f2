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

CRenderJob::~CRenderJob() {
    channels.clear();
    delete addon;
}

bool CRenderJob::heardSignal(const CAudioFile* file) const {
    return std::find(heard.begin(), heard.end(), file) != heard.end();
}

void CRenderJob::checkFormat() {
    if (sampleRate < 8000 || sampleRate > 192000) sampleRate = 44100;
    if (channelCount != 1 && channelCount != 2) channelCount = 2;
    if (bits != 16 && bits != 24 && bits != 32) bits = 16;
    if (bitrate < 8 || bitrate > 320) bitrate = 128;
    // Values off the dialog's lists (a hand-edited settings file).
    if (fileType < 0 || fileType > 2) fileType = 0;
    if (source < 0 || source > 2) source = 0;
    if (multitrack != 0 && multitrack != 1) multitrack = 0;
}

namespace {

// A captured channel and the file it goes to.
struct CCapture {
    CChannel* channel;
    CAudioFile* writer;
};

// Both WAV and AIFF count their data in 32 bits; a little room for the header.
constexpr int64_t kLargestData = 0xFFFFFFFFLL - 4096;

void markHeard(CRenderJob* job, CAudioFile* f, const float* l, const float* r, int n) {
    if (job->heardSignal(f)) return;
    for (int i = 0; i < n; i++)
        if (l[i] != 0.0f || r[i] != 0.0f) {
            job->heard.push_back(f);
            return;
        }
}

}  // namespace

bool renderOffline(CRenderJob* job, int32_t startTick, int32_t endTick) {
    CProject* root = job ? job->project : nullptr;
    CSequencer* seq = job ? job->sequencer : nullptr;
    if (!root || !seq || root->blockSize <= 0 || endTick <= startTick) return false;
    job->failure = renderNoFailure;
    job->failedPath = CStr();
    const int block = root->blockSize;
    // The master volume is the device's: files get the channels as they are.
    // Each channel once, even when two tracks feed its component; each
    // writer once in `writers`, however many channels share it.
    std::vector<CCapture> captures;
    std::vector<CAudioFile*> writers;
    for (CChannel* ch : listItems<CChannel>(job->channels)) {
        if (!ch->renderFile) continue;
        bool seen = false;
        for (const CCapture& c : captures) seen = seen || c.channel == ch;
        if (seen) continue;
        captures.push_back({ch, ch->renderFile});
        if (std::find(writers.begin(), writers.end(), ch->renderFile) == writers.end())
            writers.push_back(ch->renderFile);
    }
    if (captures.empty()) return false;
    const int32_t rate = job->sampleRate >= 8000 && job->sampleRate <= 192000
                             ? job->sampleRate
                             : static_cast<int32_t>(root->sampleRate + 0.5f);
    const int64_t preroll = std::max<int64_t>(0, static_cast<int64_t>(root->trackLatencyMax) + root->busLatencyMax);
    const int64_t length = std::llround(seq->ticksToSamples(startTick, endTick - startTick, rate));
    for (CAudioFile* f : writers)
        if ((f->framesGiven() + length) * std::max(1, f->frameBytes) > kLargestData) {
            job->failure = renderTooLarge;
            job->failedPath = f->path;
            return false;
        }
    const float oldRate = root->sampleRate;
    const int32_t oldPosition = static_cast<int32_t>(seq->positionTicks());
    root->setSampleRate(rate);
    const bool mix = job->mixDown();
    std::vector<float> left(block), right(block);
    // The holds show what this render reaches.
    for (const CCapture& c : captures) {
        c.channel->holdL.set(0.0f);
        c.channel->holdR.set(0.0f);
    }
    root->setPosition(startTick);
    root->play();
    job->progressValue = 0.0f;
    bool ok = true;
    int64_t done = -preroll;
    int64_t told = 0;
    while (done < length && ok) {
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
        const int n = to - from;
        if (n > 0) {
            // Each channel by its file's channel count, clipped after it is
            // added (mix-down) or on its own, then written: each channel's
            // own file at once, a mix-down's once all channels are in.
            std::fill(left.begin(), left.begin() + n, 0.0f);
            std::fill(right.begin(), right.begin() + n, 0.0f);
            for (const CCapture& c : captures) {
                const CChannel* ch = c.channel;
                if (!ch->bufferL || !ch->bufferR || ch->bufferFrames < block) continue;
                const float* l = ch->bufferL + from;
                const float* r = ch->bufferR + from;
                if (!mix) {
                    std::fill(left.begin(), left.begin() + n, 0.0f);
                    std::fill(right.begin(), right.begin() + n, 0.0f);
                }
                if (c.writer->channels == 1) {
                    // Both sides hold the mean: a mono file's encoder writes (L + R) / 2.
                    for (int i = 0; i < n; i++) left[i] = right[i] = clipUnit(left[i] + (l[i] + r[i]) * 0.5f);
                } else {
                    for (int i = 0; i < n; i++) {
                        left[i] = clipUnit(left[i] + l[i]);
                        right[i] = clipUnit(right[i] + r[i]);
                    }
                }
                if (mix) continue;
                markHeard(job, c.writer, left.data(), right.data(), n);
                if (!c.writer->writeFrames(n, left.data(), right.data(), true)) {
                    job->failure = renderWriteFailed;
                    job->failedPath = c.writer->path;
                    ok = false;
                    break;
                }
            }
            if (mix)
                for (CAudioFile* f : writers) {
                    markHeard(job, f, left.data(), right.data(), n);
                    if (!f->writeFrames(n, left.data(), right.data(), true)) {
                        job->failure = renderWriteFailed;
                        job->failedPath = f->path;
                        ok = false;
                        break;
                    }
                }
        }
        done += block;
        if (done - told >= 32768 || done >= length) {
            told = done;
            const int64_t shown = done < length ? std::max<int64_t>(0, done) : length;
            job->progressValue = length > 0 ? static_cast<float>(static_cast<double>(shown) / length) : 1.0f;
            if (job->progress) job->progress(job, shown, length);
        }
        if (job->pump) job->pump(job);
    }
    root->stop();
    root->setSampleRate(oldRate);
    root->setPosition(oldPosition);
    if (ok) job->progressValue = 1.0f;
    return ok;
}

void setRenderDialog(CRenderDialog dialog) { registeredDialog = dialog; }

bool hasRenderDialog() { return registeredDialog != nullptr; }

bool runRenderDialog(CRenderJob* job, const CStr& caption, bool prepared, CAudioFile* renderFile) {
    if (!job) return false;
    if (registeredDialog) return registeredDialog(job, caption, prepared, renderFile);
    // No dialog: the whole song from the job's start.
    const int32_t end = job->endTick >= 0 ? job->endTick : (job->sequencer ? job->sequencer->getLength() : 0);
    return renderOffline(job, job->startTick, end) && !job->cancelled;
}
