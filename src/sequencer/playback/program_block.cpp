// Audio thread: one block of one arrangement program. The lanes schedule
// from the song position; then the position advances and wraps at the loop
// end (whole loop lengths, a position exactly at the end stays) or moves
// on to the next pattern.
#include <cmath>

#include "engine/project.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

// Moves a position past the loop's end back by whole loop lengths (one
// exactly at the end stays). The length is taken wide and the count
// computed, so a loop longer than int32 holds or far behind the position
// neither overflows nor spins.
bool wrapBack(CSharedValue<double>* position, int32_t start, int32_t end) {
    const double len = static_cast<double>(end) - start;
    double p = *position;
    if (!(p > end) || !(len > 0.0)) return false;
    p -= len * std::ceil((p - end) / len);
    if (p > end) p -= len;  // the division rounded down onto a whole count
    *position = p;
    return true;
}

}  // namespace

void CProgram::start() {
    if (started) {
        // Stopped and started again before a block took the stop (both
        // happen between blocks): the stop is done here, then the start.
        if (stopRequest.exchange(0) == 0) return;
        for (CLane* l : listItems<CLane>(lanes)) l->stopVoices();
        started = 0;
    }
    CProject* root = sequencer->project;
    clearPlayedPatterns();
    loopOn = root ? (root->loopOn ? 1 : 0) : loopOn;
    if (root && sequencer->externalSyncMode == 1 && root->externalSync == 1) {
        sequencer->setPosition(root->position);
        loopStart = root->loopStart;
        loopEnd = root->loopEnd;
        sequencer->raiseChange(changeSeqTransport);
    }
    const bool offline = root && root->offlineActive.load() != 0;
    if ((sequencer->isPatternPlaying() || sequencer->isPatternMode()) && (!offline || sequencer->keepLoop)) {
        if (sequencer->isPatternMode() && wantedMarker) {
            if (CMarkerPart* m = patternMarker(currentPattern)) wantedMarker = m;
        }
        if (wantedMarker && wantedMarker != activeMarker) {
            loopStart = wantedMarker->start;
            loopEnd = wantedMarker->endTick();
            activeMarker = wantedMarker;
        }
        if (activeMarker) {
            if (root) root->setPosition(activeMarker->start);
            else sequencer->setPosition(activeMarker->start);
            addPlayedPattern(activeMarker);
        }
    }
    for (CLane* l : listItems<CLane>(lanes)) {
        l->blockStart = position;
        l->setFlags(kLaneSeek);
    }
    started = 1;
}

void CProgram::process(int frames, int offset) {
    CProject* root = sequencer->project;
    const bool cur = sequencer->currentProgram() == this;
    const bool stopNow = stopRequest.exchange(0) != 0;
    const bool patterns = sequencer->isPatternPlaying() || sequencer->isPatternMode();
    const bool offline = root && root->offlineActive.load(std::memory_order_relaxed) != 0;
    if (offline && !sequencer->keepLoop)
        loopActive = 0;
    else
        // A position that reached the loop's end exactly (and so did not
        // wrap) is still inside the loop; only one past it plays on.
        loopActive = (loopOn && loopEnd > loopStart && loopEnd >= position) || (patterns && wantedMarker && activeMarker)
                         ? 1
                         : 0;
    if (stopNow) started = 0;
    if (cur) patternKeys();
    if (started) {
        if (root && sequencer->externalSyncMode == 1 && root->externalSync == 1 && root->loopOn &&
            (root->loopStart != loopStart || root->loopEnd != loopEnd)) {
            loopStart = root->loopStart;
            loopEnd = root->loopEnd;
            sequencer->raiseChange(changeSeqTransport);
        }
        updateSoloState();
        for (CLane* l : listItems<CLane>(lanes)) {
            const int32_t f = l->readFlags();
            const bool muted = (f & kLaneMuted) || (solo && !(f & kLaneSoloed));
            if ((f & kLaneActive) && muted) l->setFlags(kLaneStop | kLaneSeek);
            else if (!(f & kLaneActive) && !muted) l->setFlags(kLaneSeek);
        }
    }
    const bool reseek = (__atomic_load_n(&flags, __ATOMIC_ACQUIRE) & kProgramReseek) != 0;
    for (CLane* l : listItems<CLane>(lanes)) {
        if (stopNow) l->stopVoices();
        if (reseek) l->setFlags(kLaneStop | kLaneSeek);
        if (cur) liveInput(l, frames, offset);
        l->blockStart = position;
        l->schedule(frames, offset);
    }
    if (started) advance(frames);
    if (reseek) __atomic_fetch_and(&flags, ~kProgramReseek, __ATOMIC_ACQ_REL);
}

void CProgram::advance(int frames) {
    CProject* root = sequencer->project;
    previousPosition = position;
    position += root ? root->samplesToTicks(frames) : frames * 1920.0 / 44100.0;
    // Saturates: a song played for 13 hours must not wrap to negative.
    samplePosition = samplePosition < INT32_MAX - frames ? samplePosition + frames : INT32_MAX;
    if (!loopActive) return;
    bool wrapped = false, stopAtEnd = false;
    const bool patterns = sequencer->isPatternPlaying() || sequencer->isPatternMode();
    if (patterns && wantedMarker && activeMarker) {
        const int32_t s = activeMarker->start;
        const int32_t e = activeMarker->endTick();
        if (loopStart != s || loopEnd != e) {
            loopStart = s;
            loopEnd = e;
            sequencer->raiseChange(changeSeqTransport);
        }
        if (position > e) {
            if (sequencer->isPatternMode() && !loopOn) {
                int32_t index;
                if (queuedPattern >= 0 && queuedPattern != currentPattern) {
                    index = queuedPattern;
                    queuedPattern = -1;
                } else {
                    index = currentPattern + 1;
                }
                if (CMarkerPart* m = patternMarker(index)) {
                    currentPattern = index;
                    wantedMarker = m;
                } else {
                    stopAtEnd = true;
                }
                sequencer->raiseChange(changeSeqPatterns);
            }
            if (!stopAtEnd && activeMarker != wantedMarker) {
                position -= static_cast<double>(e) - wantedMarker->start;
                activeMarker = wantedMarker;
                loopStart = wantedMarker->start;
                loopEnd = wantedMarker->endTick();
                sequencer->raiseChange(changeSeqTransport);
                wrapped = true;
            } else if (!stopAtEnd) {
                if (wrapBack(&position, loopStart, loopEnd)) wrapped = true;
            }
            if (!stopAtEnd) addPlayedPattern(wantedMarker);
        }
    } else {
        if (wrapBack(&position, loopStart, loopEnd)) wrapped = true;
    }
    if (wrapped) {
        if (sequencer->recordingFlag.load()) {
            recordStart = loopStart;
            recordPasses.fetch_add(1, std::memory_order_release);
        }
        const int32_t rate = root ? static_cast<int32_t>(root->sampleRate) : 44100;
        const double s = sequencer->ticksToSamples(0, static_cast<int32_t>(position), rate);
        setSamplePosition(s);
    }
    if (stopAtEnd) {
        if (root) root->stop();
        sequencer->rewind();
        sequencer->raiseChange(changeSeqPatterns);
    }
}
