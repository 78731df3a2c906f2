// Audio thread: the preview player's render after each block, and the take
// it reads (made on the GUI thread).
#include <new>

#include "engine/audio_file.h"
#include "engine/project.h"
#include "setup/preview/preview_player.h"
#include "setup/preview/preview_rules.h"
#include "setup/preview/preview_take.h"

namespace {

// Frames of one read: a whole block's worth at ordinary rates, fewer where
// a read steps over many source frames, so the scratch stays small.
constexpr int32_t kReadFrames = 1024;
constexpr int32_t kReadSpan = 4096;  // source frames a read may cover
constexpr double kMostStep = 256.0;

}  // namespace

CPreviewTake* makePreviewTake(CAudioFile* sound, int32_t startDelay, int32_t outputRate, uint32_t serial) {
    if (!sound || !sound->loaded || outputRate <= 0) return nullptr;
    if ((sound->bits != 16 && sound->bits != 24 && sound->bits != 32) || (sound->channels != 1 && sound->channels != 2))
        return nullptr;
    const double step = static_cast<double>(sound->sampleRate) / outputRate;
    if (!(step > 0.0 && step <= kMostStep)) return nullptr;
    CPreviewTake* t = new (std::nothrow) CPreviewTake;
    if (!t) return nullptr;
    int32_t chunk = kReadFrames;
    if (chunk * step > kReadSpan) chunk = static_cast<int32_t>(kReadSpan / step);
    if (chunk < 1) chunk = 1;
    t->scratch = new (std::nothrow) float[CAudioFile::scratchFloats(chunk, step)];
    if (!t->scratch) {
        delete t;
        return nullptr;
    }
    t->sound = sound;
    t->serial = serial;
    t->startDelay = startDelay;
    t->step = step;
    t->chunk = chunk;
    return t;
}

void CPreviewPlayer::render(float* outL, float* outR, float* workL, float* workR, int frames, double songTicks) {
    if (stopRequested.load(std::memory_order_acquire)) {
        stopRequested.store(false, std::memory_order_relaxed);
        playing.store(false, std::memory_order_release);
        return;
    }
    if (!playing.load(std::memory_order_acquire)) return;
    const CPreviewTake* t = take.load(std::memory_order_acquire);
    if (!t || !outL || !outR || !workL || !workR) return;
    if (t->serial != playedSerial) {
        playedSerial = t->serial;
        position = 0;
        startDelay = t->startDelay;
    }
    // Loops and clips wait for the next beat while the song plays, also
    // when the song starts in the middle of one.
    if (startDelay == -1 && songTicks >= 0 && owner) {
        const double delay = owner->ticksToSamples(ticksToNextBeat(songTicks));
        startDelay = delay > 0 && delay < 2e9 ? static_cast<int32_t>(delay) : 0;
    }
    const float g = volume * volume;
    const double length = t->sound->frameCount;
    const double step = t->step;
    bool on = true;
    while (frames > 0 && on) {
        if (startDelay >= frames) {
            startDelay -= frames;
            break;
        }
        if (startDelay > 0) {
            outL += startDelay;
            outR += startDelay;
            frames -= startDelay;
            startDelay = 0;
        }
        int n = frames;
        if (position + n * step > length) {
            const double left = (length - position) / step;
            n = left > 0 ? static_cast<int>(left) : 0;
            if (n > frames) n = frames;
            on = false;
        }
        for (int done = 0; done < n;) {
            const int c = n - done < t->chunk ? n - done : t->chunk;
            CAudioReadRequest r;
            r.count = c;
            r.left = workL;
            r.right = workR;
            r.position = position;
            r.step = static_cast<float>(step);
            r.scratch = t->scratch;
            t->sound->read(r);
            for (int i = 0; i < c; ++i) {
                outL[done + i] += g * workL[i];
                outR[done + i] += g * workR[i];
            }
            position += c * step;
            done += c;
        }
        if (length <= position) on = false;
        outL += n;
        outR += n;
        frames -= n;
    }
    if (!on) playing.store(false, std::memory_order_release);
}
