// The song transport of the project root: play, stop, position, record,
// tempo and the tick/sample conversion (960 ticks per quarter note).
// Transport changes from the GUI happen between blocks (the engine guard),
// so a block never sees a position and its started flags half written;
// inside a block (the count-in's start, MIDI remote) they run at once.
#include <cmath>

#include "engine/engine_os.h"
#include "engine/metronome.h"
#include "engine/project.h"

double CProject::samplesToTicks(double samples) { return samples * tempo * 16.0 / sampleRate; }

double CProject::ticksToSamples(double ticks) { return ticks * sampleRate / (tempo * 16.0); }

void CProject::setTempo(float bpm) {
    if (!(bpm >= kMinTempo)) bpm = kMinTempo;  // also NaN
    if (bpm > kMaxTempo) bpm = kMaxTempo;
    setTempoValue = bpm;
}

void CProject::play() {
    CEngineLock lock(engine);
    if (playing) return;
    playStartTime = engineClockMs();
    if (CComp* seq = findSequencerComp()) playStartPosition = static_cast<int32_t>(std::floor(seq->positionTicks() + 0.5));
    playing = 1;
    transportRequest.store(true);
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) c->play();
    raiseChange(changeTransport);
}

void CProject::stop() {
    CEngineLock lock(engine);
    CListNode* n = nullptr;
    if (playing) {
        playing = 0;
        transportRequest.store(true);
        while (CComp* c = static_cast<CComp*>(children.next(n))) c->stop();
    } else {
        // A second stop is a panic: all notes off through every component.
        while (CComp* c = static_cast<CComp*>(children.next(n))) c->allNotesOffPending.store(true);
    }
    if (metronome) metronome->countIn = 0;
    recording = 0;
    raiseChange(changeTransport);
}

void CProject::setPosition(double ticks) {
    CEngineLock lock(engine);
    if (recording) return;
    position = ticks < 0 || ticks != ticks ? 0.0 : ticks;
    CListNode* n = nullptr;
    while (CComp* c = static_cast<CComp*>(children.next(n))) c->setPosition(position);
    if (metronome) metronome->setPosition(position);
    if (position == 0.0) sampleCounter = 0;
}

void CProject::rewind() {
    CEngineLock lock(engine);
    if (CComp* seq = findSequencerComp())
        seq->rewind();
    else
        setPosition(0);
}

void CProject::toggleRecord() {
    // Before the pass: the song arms its tracks and finds where takes go
    // (a folder may be made), so that the first block records.
    if (!recording) {
        // A pass that recording left (a quick second press, before the idle
        // ended it) ends whole first: the new one gets takes of its own,
        // never the files the record thread is still writing.
        endRecordingPass();
        recordPassOpen = true;
        // From a stop the pass starts on the beat: the song goes there
        // before the tracks arm, which take the parts under where it starts.
        CComp* seq = findSequencerComp();
        if (!playing && seq) {
            CEngineLock lock(engine);
            int32_t t = static_cast<int32_t>(std::floor(seq->positionTicks() + 0.5));
            setPosition(static_cast<double>((t / kTicksPerQuarter) * kTicksPerQuarter));
            if (metronome) metronome->setPosition(t);
        }
        CListNode* n = nullptr;
        while (CComp* c = static_cast<CComp*>(children.next(n))) c->startRecording(kRecordArm);
    }
    CEngineLock lock(engine);
    if (playing) {
        recording = recording ? 0 : 1;
        raiseChange(changeTransport);
        return;
    }
    if (recording) {
        raiseChange(changeTransport);
        return;
    }
    if (metronome) metronome->prepareCountIn();
    if (metronome && metronome->enabled && (metronome->countIn > 0 || metronome->waitForNote)) {
        recording = 1;
        if (metronome->waitForNote) metronome->noteArrived = 0;
    } else {
        recording = 1;
        if (!externalSync) play();
    }
    raiseChange(changeTransport);
}
