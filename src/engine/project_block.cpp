// Audio thread: the root's per-block work and the graph pass.
//
// The graph pass is the serial pull of the graph from the Audio Out
// components. With workers it is preceded by a parallel pre-render: every
// source that can render on its own (no audio cable anywhere upstream, in
// its inserts or behind its MIDI sources) runs its processBlock and
// processChannels as a job. Those steps touch only the component's own
// buffers, so their order does not matter. Everything whose order does
// matter (output stages with their sends into the FX buses, the mixes into
// pins) then runs in the serial pass on the audio thread, which finds the
// pre-rendered steps done: the output is the serial output, sample for
// sample.
#include <algorithm>
#include <cmath>
#include <xmmintrin.h>

#include "engine/audio_pin.h"
#include "engine/buffer_prefetch.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/engine_os.h"
#include "engine/freeze_check.h"
#include "engine/metronome.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/worker_pool.h"

bool CProject::soloScan() {
    for (CComp* c : listItems<CComp>(children)) {
        for (CChannel* ch : listItems<CChannel>(c->outputChannels))
            if (ch->solo) return true;
    }
    return false;
}

namespace {

// to[i] += f x from[i], four at a time: the Windows build's -O2 leaves the
// plain loop scalar, and the flush sums every tap into every bus. Each
// sample is the same product and sum as the plain loop's.
void addScaled(float* __restrict to, const float* __restrict from, float f, int n) {
    const __m128 k = _mm_set1_ps(f);
    int i = 0;
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps(to + i, _mm_add_ps(_mm_loadu_ps(to + i), _mm_mul_ps(k, _mm_loadu_ps(from + i))));
    for (; i < n; ++i) to[i] += f * from[i];
}

}  // namespace

void CProject::prepare(int frames) {
    CComp::prepare(frames);
    blockAnySolo = soloScan() ? 1 : 0;
    firstSequencer = nullptr;
    firstAudioOut = nullptr;
    for (CComp* c : listItems<CComp>(children)) {
        c->place = placeChild;
        // A source that ran as a job last block most likely runs as one
        // again: its channels are cleared there. Not an Audio In's, which
        // the device fills before the block.
        c->clearDeferred = meterBlock != 0 && c->jobBlock == meterBlock && c->type != compAudioIn;
        if (!c->clearDeferred)
            for (CChannel* ch : listItems<CChannel>(c->outputChannels)) ch->anySolo = blockAnySolo;
        c->prepare(blockSize);
        if (c->type == compSequencer && !firstSequencer) firstSequencer = c;
        if (c->type == compAudioOut) {
            if (!firstAudioOut) firstAudioOut = c;
            lastAudioOut = c;
        }
    }
    for (CComp* c : listItems<CComp>(buses)) {
        c->place = placeBus;
        for (CChannel* ch : listItems<CChannel>(c->outputChannels)) ch->anySolo = 0;
        c->prepare(blockSize);
    }
    // A frozen instrument's channel is filled by the sequencer's block with
    // its track's file, before any job runs: it is cleared now, not in the
    // job. Asked only here, where the sequencer has named its tracks'
    // freeze lists for this block.
    for (CComp* c : listItems<CComp>(children))
        if (c->clearDeferred && isFrozenInstrument(c)) finishPrepare(c);
}

void CProject::processBlock(int frames) {
    if (!(recording && metronome && metronome->countIn > 0)) tempo = setTempoValue;
    // A second caller (another thread, or this one again) returns at once.
    if (!blockStep.tryClaim()) return;
    if (pool && multicore) pool->wakeEarly();
    if (transportRequest.exchange(false)) transportPulse = 1;
    decayMeters(frames);
    if (recording && !playing && metronome && metronome->countIn <= 0 && !externalSync && !metronome->waitForNote)
        play();
    runMidiRemote();
    if (recording && !playing && !externalSync && metronome && metronome->waitForNote && metronome->noteArrived)
        play();
    double p = 0.0;
    if (playing && firstSequencer) p = std::floor(firstSequencer->positionTicks() + 0.5);

    processGraph(frames);

    for (CComp* c : listItems<CComp>(children))
        if (c->kind == kindComp && c->type == compSequencer && !c->blockDone()) c->processBlock(frames);

    CComp* out = firstAudioOut;
    CChannel* outChannel = out ? out->firstOutputChannel() : nullptr;
    // Never into what an offline job renders.
    if (previewPlayer && !offlineActive.load() && outChannel && outChannel->bufferL && previewPlayer->isPlaying())
        previewPlayer->render(outChannel->bufferL, outChannel->bufferR, scratch[0], scratch[1], frames, playing ? p : -1.0);
    // Without an Audio Out the click is not heard, but the beat and the
    // count-in still move on, so a recording from a stop still starts.
    if (!offlineActive.load() && metronome) metronome->render(outChannel, frames);
    if (spectrumState.load(std::memory_order_acquire) == 1) copySpectrumInput(frames);
    transportPulse = 0;
    blockStep.finish();
}

void CProject::decayMeters(int frames) {
    // Meters fall 1.25 a second (0.05 a 40 ms tick), on the thread that
    // raises them, before this block raises them again.
    const uint32_t last = meterBlock;
    meterStep = sampleRate > 0.0f && frames > 0 ? kMeterFallPerSecond * static_cast<float>(frames) / sampleRate : 0.0f;
    ++meterBlock;
    meterFalls.fetch_add(1, std::memory_order_relaxed);
    for (CComp* c : listItems<CComp>(children))
        // The last block's jobs take theirs before they render.
        if (c->jobBlock != last || last == 0) catchUpMeters(c);
    for (CComp* c : listItems<CComp>(buses)) catchUpMeters(c);
}

void CProject::finishPrepare(CComp* c) {
    for (CChannel* ch : listItems<CChannel>(c->outputChannels))
        if (ch->anySolo != blockAnySolo) ch->anySolo = blockAnySolo;
    c->prepareChannels(blockSize);
    c->clearDeferred = false;
}

void CProject::copySpectrumInput(int frames) {
    CAudioInPin* pin = firstAudioOut ? firstAudioOut->firstAudioInput() : nullptr;
    if (!pin || !pin->bufferL || !pin->bufferR || !spectrumSamples) return;
    int n = frames < pin->bufferFrames ? frames : pin->bufferFrames;
    if (n > blockSize) n = blockSize;
    for (int i = 0; i < n; ++i) spectrumSamples[i] = (pin->bufferL[i] + pin->bufferR[i]) * 0.5f;
    spectrumFrames = n;
    spectrumState.store(2, std::memory_order_release);
}

void CProject::runSequencers(int frames) {
    for (CComp* c : listItems<CComp>(children))
        if (c->kind == kindComp && c->type == compSequencer) {
            c->processBlock(frames);
            c->processChannels(frames);
        }
}

// True when the component's block and channel steps pull no audio cable,
// directly, through its inserts or through its MIDI sources.
bool CProject::runsAlone(CComp* c, int depth) {
    if (c->audioCables.count > 0) return false;
    for (CChannel* ch : listItems<CChannel>(c->outputChannels)) {
        for (CComp* ins : listItems<CComp>(ch->inserts))
            if (ins->audioCables.count > 0 || ins->midiCables.count > 0) return false;
    }
    for (CMidiCable* m : listItems<CMidiCable>(c->midiCables)) {
        CComp* s = m->source;
        if (!s || s->type == compSequencer || s->blockDone()) continue;
        if (depth >= 8 || !runsAlone(s, depth + 1)) return false;
    }
    return true;
}

void CProject::collectJobsFrom(CAudioCable* cable, int depth, int& count) {
    CComp* s = cable->source;
    if (!s || s->graphStamp == blockStamp) return;
    s->graphStamp = blockStamp;
    // FX buses receive sends during the serial pass: never ahead of it.
    // Sequencers and their tracks have rendered on this thread already.
    if (s->type == compSequencer || s->type == compTrack || s->place == placeBus || s->blockDone()) return;
    if (runsAlone(s, 0)) {
        if (count < CWorkerPool::kMaxJobs)
            pool->jobs[count++] = cable;
        else
            errors.jobsOverflow.fetch_add(1, std::memory_order_relaxed);  // rendered by the serial pass
        return;
    }
    if (depth >= 16) return;
    for (CAudioCable* c : listItems<CAudioCable>(s->audioCables)) collectJobsFrom(c, depth + 1, count);
}

static_assert(CProject::kMaxJobSources >= CWorkerPool::kMaxJobs, "a source for every job");

bool CProject::keepJobSources(int count) {
    bool same = count == lastJobSourceCount;
    for (int j = 0; j < count; ++j) {
        CComp* s = pool->jobs[j]->source;
        if (lastJobSources[j] != s) {
            same = false;
            lastJobSources[j] = s;
        }
    }
    lastJobSourceCount = count;
    return same;
}

int CProject::collectJobs() {
    ++blockStamp;
    int count = 0;
    for (CComp* out : listItems<CComp>(children)) {
        if (out->type != compAudioOut) continue;
        for (CAudioCable* cable : listItems<CAudioCable>(out->audioCables))
            if (cable->source && cable->source->place == placeChild) collectJobsFrom(cable, 0, count);
    }
    return count;
}

void CProject::runCableSource(CAudioCable* cable, int frames) {
    CComp* s = cable->source;
    if (!s) return;
    if (s->clearDeferred) finishPrepare(s);
    catchUpMeters(s);
    s->jobBlock = meterBlock;
    s->processBlock(frames);
    s->processChannels(frames);
    // The output stage too, when its sends go to the channels' taps: it
    // then touches nothing but the component's own channels.
    if (buses.count == 0 || (sendTaps.load(std::memory_order_relaxed) && !s->hasSendEntries())) s->outputStage(frames);
}

void CProject::flushSendTaps(int frames) {
    int n = tapCount.exchange(0);
    if (n > kMaxTaps) n = kMaxTaps;
    if (n == 0) return;
    std::sort(taps, taps + n, [](const CChannel* a, const CChannel* b) { return a->order < b->order; });
    flushTapCount = n;
    static_assert(kSendCount <= kMaxSendBuses, "a bus for every send");
    int k = 0;
    for (CComp* bus : listItems<CComp>(buses)) {
        if (k >= kSendCount) break;
        flushBuses[k++] = bus;
    }
    // On this thread: every bus reads every tap, so buses spread over the
    // workers would each fetch all the taps from the processors that wrote
    // them, which measured slower than one thread's sums.
    for (int i = 0; i < k; ++i) flushBus(i, frames);
}

void CProject::flushBus(int index, int frames) {
    CAudioInPin* pin = flushBuses[index]->firstAudioInput();
    if (!pin || !pin->bufferL || !pin->bufferR) return;
    for (int i = 0; i < flushTapCount; ++i) {
        CChannel* c = taps[i];
        // The first bus fetches the taps from the processors that filled them.
        if (index == 0 && i + 1 < flushTapCount) {
            CChannel* next = taps[i + 1];
            prefetchBuffers(next->tapReadL(), next->tapReadR(), frames < next->bufferFrames ? frames : next->bufferFrames);
        }
        CSend* send = c->sends[index];
        if (send->off || c->tapState != 1) continue;
        const float f = send->level * send->level;
        if (f == 0.0f) continue;
        int m = frames;
        if (m > pin->bufferFrames) m = pin->bufferFrames;
        if (m > c->bufferFrames) m = c->bufferFrames;
        addScaled(pin->bufferL, c->tapReadL(), f, m);
        addScaled(pin->bufferR, c->tapReadR(), f, m);
    }
}

void CProject::mixCableAfterJob(CAudioCable* cable, int frames) {
    if (!cable->source || (cable->targetPin && cable->targetPin->removalMark) ||
        (cable->sourceChannel && cable->sourceChannel->removalMark))
        return;
    cable->source->outputStage(frames);
    cable->mix(frames);
}

void CProject::mixCable(CAudioCable* cable, int frames) {
    CComp* s = cable->source;
    if (!s || (cable->targetPin && cable->targetPin->removalMark) ||
        (cable->sourceChannel && cable->sourceChannel->removalMark))
        return;
    s->processBlock(frames);
    s->processChannels(frames);
    s->outputStage(frames);
    cable->mix(frames);
}

void CProject::processGraph(int frames) {
    if (frames > blockSize) frames = blockSize;
    tapCount.store(0, std::memory_order_relaxed);
    sendTaps.store(buses.count > 0, std::memory_order_relaxed);
    runSequencers(frames);
    bool sameJobs = false;
    if (pool && pool->workerCount > 0 && multicore) {
        int jobs = collectJobs();
        if (jobs > pool->maxJobsPosted) pool->maxJobsPosted = jobs;
        sameJobs = keepJobSources(jobs);
        pool->runJobs(jobs, frames);
    }
    // What the top of the block left to a job that this block did not
    // post, before the serial pass renders or mixes anything of it.
    if (!sameJobs)
        for (CComp* c : listItems<CComp>(children)) {
            if (c->clearDeferred) finishPrepare(c);
            catchUpMeters(c);
        }
    for (int pass = 0; pass < 2; ++pass) {
        const int wanted = pass == 0 ? placeChild : placeBus;
        for (CComp* out : listItems<CComp>(children)) {
            if (out->type != compAudioOut) continue;
            for (CAudioCable* cable : listItems<CAudioCable>(out->audioCables))
                if (cable->source && cable->source->place == wanted) mixCable(cable, frames);
        }
        if (pass == 0) {
            // The top-level sources are done: their sends reach the buses now.
            sendTaps.store(false, std::memory_order_relaxed);
            flushSendTaps(frames);
            // No more jobs this block: early-woken workers spin from here.
            if (pool) pool->endBlock();
        }
    }
    const bool skipStrips = offlineActive.load() && skipAudioOutStrips;
    for (CComp* c : listItems<CComp>(children)) {
        if (c->type == compAudioOut) {
            c->processBlock(frames);
            if (!skipStrips) {
                c->processChannels(frames);
                c->outputStage(frames);
            }
        } else if (c->type == compMidiOut) {
            c->processBlock(frames);
        }
    }
    advanceTransport(frames);
}

void CProject::advanceTransport(int frames) {
    if (!playing) return;
    sampleCounter += frames;
    position += samplesToTicks(frames);
    if (externalSync && loopOn && loopEnd > loopStart) {
        const double length = loopEnd - loopStart;
        while (position > loopEnd) position -= length;
    }
}
