// GUI thread: the project root's idle (every 40 ms), the offline job and the
// spectrum.
#include <cmath>
#include <cstdio>

#include "engine/audio_pin.h"
#include "engine/comp_panel.h"
#include "engine/engine_links.h"
#include "engine/engine_messages.h"
#include "engine/meter_level.h"
#include "engine/project.h"
#include "engine/undo.h"
#include "framework/gui/nested_loops.h"

COfflineJob* CProject::postOfflineJob(COfflineJob* job) {
    if (offlineJob) return offlineJob;
    offlineJob = job;
    if (job) offlinePosted.store(true);
    return job;
}

void CProject::idle() {
    if (idleRunning) return;
    idleRunning = true;
    if (droppedSteps.count > 0 && nestedLoopDepth() == 0) {
        // Their items left the song when they were dropped: blocks go on.
        CModelReadLock views(engine);
        freeDroppedSteps();
    }
    CComp::idle();
    if (previewPlayer) previewPlayer->poll();

    const int32_t wanted = remoteRecordWanted.exchange(-1);
    if (wanted >= 0 && wanted != (recording ? 1 : 0)) toggleRecord();
    if (recording && !recordStep)
        recordStep = beginUndoStep(CStr("Record"), this, 0x402000);
    else if (!recording)
        endRecordingPass();

    // A posted job starts between blocks: once this returns no block runs
    // the graph until the job is over, and the job drives it alone.
    if (offlineJob && offlinePosted.load()) {
        {
            CEngineLock lock(engine);
            offlinePosted.store(false);
            offlineActive.store(1);
        }
        COfflineJob* job = offlineJob;
        job->run(this);
        offlineJob = nullptr;
        delete job;
        offlineCancel.store(false);
        offlineActive.store(0);
    }

    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) c->idle();
    n = nullptr;
    while (CComp* c = static_cast<CComp*>(buses.next(n))) c->idle();
    if (mainWindow) panelLink(mainWindow)->idle();
    // A MIDI message lighting it meanwhile wins over the decay.
    float activity = midiActivity.load(std::memory_order_relaxed);
    midiActivity.compare_exchange_strong(activity, activity > 0.33f ? activity - 0.33f : 0.0f,
                                         std::memory_order_relaxed);
    idleMeterDecay();
    if (spectrumEnabled) computeSpectrum();
    if (audioDevice) audioDevice->poll();
    applyRoutingChange();
    reportErrors();
    reportBackgroundErrors();
    idleRunning = false;
}

void CProject::idleMeterDecay() {
    // The blocks let meters fall; when none ran since the last tick (the
    // device stopped or failed, a request pending) the tick does, by its
    // 40 ms share. The fall is a compare-and-swap: a block starting
    // meanwhile loses nothing it raised.
    constexpr float kTickFall = kMeterFallPerSecond * 0.040f;
    const uint32_t falls = meterFalls.load(std::memory_order_relaxed);
    if (falls == idleMeterFalls) {
        for (CComp* c : listItems<CComp>(children)) c->meterDecay(kTickFall);
        for (CComp* c : listItems<CComp>(buses)) c->meterDecay(kTickFall);
    }
    idleMeterFalls = falls;
}

void CProject::endRecordingPass() {
    if (!recordStep && !recordPassOpen) return;
    recordPassOpen = false;
    // What the components still take in (the last played events, the
    // takes' parts) joins the step before it is committed.
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) c->finishRecording();
    CUndoAction* step = recordStep;
    recordStep = nullptr;
    commitUndoStep(step, false);
}

void CProject::applyRoutingChange() {
    if (!(changeFlags.fetch_and(~changeRouting) & changeRouting)) return;
    compensateLatency();
}

void CProject::finishRequest() {
    applyRoutingChange();
    requestCode = 0;
    requestPending.store(false);
}

void CProject::computeSpectrum() {
    // Only a copy the blocks handed over is read, then the next one asked for.
    if (spectrumState.load(std::memory_order_acquire) != 2) {
        spectrumState.store(1, std::memory_order_release);
        return;
    }
    const int N = spectrumFrames;
    // A silent block (a stopped song) has no spectrum: nothing to raise.
    bool sound = false;
    for (int i = 0; i < N && !sound; ++i) sound = spectrumSamples[i] != 0.0f;
    if (N > 0 && sound) {
        // Band b turns b times over the block, from half a block before its
        // middle: each sample's phase is the last one's turned by one step.
        for (int b = 1; b <= CSpectrum::kBands; ++b) {
            const double step = b * 6.283 / N;
            const double stepCos = std::cos(step), stepSin = std::sin(step);
            double c = std::cos(-step * N * 0.5), s = std::sin(-step * N * 0.5);
            double re = 0.0, im = 0.0;
            for (int i = 0; i < N; ++i) {
                const double x = spectrumSamples[i];
                re += c * x;
                im += s * x;
                const double turned = c * stepCos - s * stepSin;
                s = s * stepCos + c * stepSin;
                c = turned;
            }
            spectrum.re[b - 1] = re;
            spectrum.im[b - 1] = im;
        }
        for (int b = 0; b < CSpectrum::kBands; ++b) {
            double m = std::sqrt(spectrum.re[b] * spectrum.re[b] + spectrum.im[b] * spectrum.im[b]) * 2.0 / N;
            if (m > spectrum.level[b]) spectrum.level[b] = m;
            if (spectrum.level[b] > 1.0) spectrum.level[b] = 1.0;
        }
    }
    spectrumState.store(1, std::memory_order_release);
}

void CProject::reportErrors() {
    struct Kind {
        std::atomic<int32_t>* count;
        const char* text;
    };
    const Kind kinds[3] = {
        {&errors.midiOutOverflow, "MIDI output: %d events beyond the 128 of a block were not sent"},
        {&errors.oversizeBlocks, "Audio: %d device blocks above the block size were processed in parts"},
        {&errors.jobsOverflow, "Audio: %d sources beyond the worker pool's table were rendered serially"},
    };
    for (int k = 0; k < 3; ++k) {
        const int32_t n = kinds[k].count->load(std::memory_order_relaxed);
        // Each kind once, when it first happens: the counts keep growing in
        // the record for whoever wants them.
        if (n > 0 && errors.reported[k] == 0) {
            errors.reported[k] = n;
            char text[160];
            std::snprintf(text, sizeof text, kinds[k].text, n);
            engineMessage(CStr(text));
        }
    }
}
