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
#include <cmath>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp_panel.h"
#include "engine/device_components.h"
#include "engine/engine_links.h"
#include "engine/engine_os.h"
#include "engine/metronome.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/worker_pool.h"

bool CProject::soloScan() {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) {
        CListNode* m = nullptr;
        while (CChannel* ch = static_cast<CChannel*>(c->outputChannels.next(m)))
            if (ch->solo) return true;
    }
    return false;
}

namespace {

// Moves the cables that touch a pin or channel marked for removal out of
// the graph. (The removed list's node is the one allocation here; removals
// come from a user's edit, never in steady state.)
void takeOutMarkedCables(CComp* c, CList& removed) {
    int i = 0;
    while (i < c->audioCables.count) {
        CAudioCable* cable = static_cast<CAudioCable*>(c->audioCables.getAt(i));
        bool marked = (cable->targetPin && cable->targetPin->removalMark) ||
                      (cable->sourceChannel && cable->sourceChannel->removalMark);
        if (marked) {
            c->audioCables.removeAt(i);
            removed.add(cable);
        } else {
            ++i;
        }
    }
}

}  // namespace

void CProject::prepare(int frames) {
    if (cablesToRemove.exchange(false)) {
        CListNode* n = nullptr;
        while (CComp* c = static_cast<CComp*>(children.next(n))) takeOutMarkedCables(c, removedCables);
        n = nullptr;
        while (CComp* c = static_cast<CComp*>(buses.next(n))) takeOutMarkedCables(c, removedCables);
        raiseChange(changeStructure);
    }
    CComp::prepare(frames);
    const int32_t anySolo = soloScan() ? 1 : 0;
    firstSequencer = nullptr;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) {
        c->place = placeChild;
        CListNode* m = nullptr;
        while (CChannel* ch = static_cast<CChannel*>(c->outputChannels.next(m))) ch->anySolo = anySolo;
        c->prepare(blockSize);
        if (c->type == compSequencer && !firstSequencer) firstSequencer = c;
        if (c->type == compAudioOut) lastAudioOut = c;
    }
    n = nullptr;
    while (CComp* c = static_cast<CComp*>(buses.next(n))) {
        c->place = placeBus;
        CListNode* m = nullptr;
        while (CChannel* ch = static_cast<CChannel*>(c->outputChannels.next(m))) ch->anySolo = 0;
        c->prepare(blockSize);
    }
}

void CProject::processBlock(int frames) {
    if (pool && pool->workerCount > 0 && !pool->audioPinned) {
        pinCurrentThread(1);
        pool->audioPinned = true;
    }
    if (!(recording && metronome && metronome->countIn > 0)) tempo = setTempoValue;
    // A second caller (another thread, or this one again) returns at once.
    if (!blockStep.tryClaim()) return;
    if (changeFlags.load() & changeRouting) {
        changeFlags.fetch_and(~changeRouting);
        compensateLatency();
    }
    if (transportRequest.exchange(false)) transportPulse = 1;
    if (recording && !playing && metronome && metronome->countIn <= 0 && !externalSync && !metronome->waitForNote)
        play();
    runMidiRemote();
    if (recording && !playing && !externalSync && metronome && metronome->waitForNote && metronome->noteArrived)
        play();
    double p = 0.0;
    if (playing && firstSequencer) p = std::floor(firstSequencer->positionTicks() + 0.5);

    processGraph(frames);

    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n)))
        if (c->kind == kindComp && c->type == compSequencer && !c->blockDone()) c->processBlock(frames);
    queue.run(false);
    if (offlinePosted.exchange(false)) offlineActive.store(1);

    CComp* out = findAudioOutComp();
    CChannel* outChannel = out ? out->firstOutputChannel() : nullptr;
    if (previewPlayer && outChannel && outChannel->bufferL && previewPlayer->isPlaying()) {
        if (playing && previewPlayer->startOffset == -1) {
            while (p >= kTicksPerQuarter) p -= kTicksPerQuarter;
            previewPlayer->startOffset = static_cast<int32_t>(ticksToSamples(kTicksPerQuarter - p));
        }
        previewPlayer->render(outChannel->bufferL, outChannel->bufferR, scratch[0], scratch[1], frames);
    }
    if (!offlineActive.load() && metronome && outChannel && outChannel->bufferL) metronome->render(outChannel, frames);
    transportPulse = 0;
    blockStep.finish();
}

void CProject::runSequencers(int frames) {
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n)))
        if (c->kind == kindComp && c->type == compSequencer) {
            c->processBlock(frames);
            c->processChannels(frames);
        }
}

// True when the component's block and channel steps pull no audio cable,
// directly, through its inserts or through its MIDI sources.
bool CProject::runsAlone(CComp* c, int depth) {
    if (c->audioCables.count > 0) return false;
    CListNode* n = nullptr;
    while (CChannel* ch = static_cast<CChannel*>(c->outputChannels.next(n))) {
        CListNode* i = nullptr;
        while (CComp* ins = static_cast<CComp*>(ch->inserts.next(i)))
            if (ins->audioCables.count > 0 || ins->midiCables.count > 0) return false;
    }
    n = nullptr;
    while (CMidiCable* m = static_cast<CMidiCable*>(c->midiCables.next(n))) {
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
    if (s->type == compSequencer || s->place == placeBus || s->blockDone()) return;
    if (runsAlone(s, 0)) {
        if (count < CWorkerPool::kMaxJobs)
            pool->jobs[count++] = cable;
        else
            errors.jobsOverflow.fetch_add(1, std::memory_order_relaxed);  // rendered by the serial pass
        return;
    }
    if (depth >= 16) return;
    CListNode* n = nullptr;
    while (CAudioCable* c = static_cast<CAudioCable*>(s->audioCables.next(n))) collectJobsFrom(c, depth + 1, count);
}

int CProject::collectJobs() {
    ++blockStamp;
    int count = 0;
    CListNode* n = nullptr;
    while (CComp* out = static_cast<CComp*>(children.next(n))) {
        if (out->type != compAudioOut) continue;
        CListNode* m = nullptr;
        while (CAudioCable* cable = static_cast<CAudioCable*>(out->audioCables.next(m)))
            if (cable->source && cable->source->place == placeChild) collectJobsFrom(cable, 0, count);
    }
    return count;
}

void CProject::runCableSource(CAudioCable* cable, int frames) {
    CComp* s = cable->source;
    if (!s) return;
    s->processBlock(frames);
    s->processChannels(frames);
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
    runSequencers(frames);
    if (pool && pool->workerCount > 0 && multicore) {
        int jobs = collectJobs();
        if (jobs > pool->maxJobsPosted) pool->maxJobsPosted = jobs;
        if (jobs > 0) pool->runJobs(jobs, frames);
    }
    for (int pass = 0; pass < 2; ++pass) {
        const int wanted = pass == 0 ? placeChild : placeBus;
        CListNode* n = nullptr;
        while (CComp* out = static_cast<CComp*>(children.next(n))) {
            if (out->type != compAudioOut) continue;
            CListNode* m = nullptr;
            while (CAudioCable* cable = static_cast<CAudioCable*>(out->audioCables.next(m)))
                if (cable->source && cable->source->place == wanted) mixCable(cable, frames);
        }
    }
    const bool skipStrips = offlineActive.load() && skipAudioOutStrips;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) {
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
