// Audio thread: what is played live reaches the tracks of the current
// program before their lanes run. MIDI thru (by the "MIDI thru" mode: "Off"
// never, "Auto" the selected track, "Record" armed tracks, "Manual" tracks
// whose Monitor button is on) with the track's channel and sensitivity, or
// through the chord pads; drum tracks sound their pads at once; audio
// tracks monitor their input and feed their take; white keys may choose
// patterns instead. Every event that may be recorded goes to emitEvent.
#include "engine/audio_file.h"
#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/metronome.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "instruments/synth_layer.h"
#include "processors/chords/chord.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/program.h"
#include "sequencer/model/record_ring.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/track.h"

namespace {

bool admits(uint8_t mode, const CTrack* t) {
    switch (mode) {
    case kModeAuto: return (t->flags & kTrackSelected) != 0;
    case kModeRecord: return t->armed != 0;
    case kModeManual: return t->monitor != 0;
    default: return false;
    }
}

// Chord notes go out with the track's channel and sensitivity, and to the
// recording.
class CTrackChordSink : public CChordSink {
public:
    CTrackChordSink(CProgram* p, CTrack* t, CMidiBuffer* o, bool th) : program(p), track(t), out(o), thru(th) {}
    void send(double time, uint32_t message) override {
        const uint32_t m = track->scaleVelocity(track->applyMidiChannel(message));
        out->insertSorted(time, m, midiEntryMessage, 1.0f, 0, nullptr, nullptr);
        CProject* root = program->sequencer->project;
        const double tick = (root ? root->samplesToTicks(time) : 0.0) + program->position;
        program->emitEvent(track, tick, m, program, root && root->recording, thru);
    }

private:
    CProgram* program;
    CTrack* track;
    CMidiBuffer* out;
    bool thru;
};

// Pitch classes C D E F G A B choose markers 0..6 of an octave; -1 for the
// black keys.
const int8_t kWhiteKey[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

}  // namespace

int32_t patternIndexForNote(int32_t note) {
    if (note < 0 || note > 127) return -1;
    const int w = kWhiteKey[note % 12];
    const int32_t index = (note / 12 - 3) * 7 + w;
    return w < 0 || index < 0 ? -1 : index;
}

void addAudioInput(CAudioInPin* pin, CChannel* channel, int frames, int offset) {
    if (!pin || !channel || !pin->bufferL || !pin->bufferR || !channel->bufferL || !channel->bufferR || offset < 0)
        return;
    int n = offset + frames;
    if (n > pin->bufferFrames) n = pin->bufferFrames;
    if (n > channel->bufferFrames) n = channel->bufferFrames;
    for (int i = offset; i < n; i++) {
        channel->bufferL[i] += pin->bufferL[i];
        channel->bufferR[i] += pin->bufferR[i];
    }
}

void CProgram::patternKeys() {
    if (!sequencer->isPatternPlaying() || !sequencer->options[kOptNoteTrigger] || sequencer->isPatternMode()) return;
    CProject* root = sequencer->project;
    CComp* midiIn = root ? root->findMidiInComp() : nullptr;
    CMidiBuffer* buf = midiIn ? midiIn->firstMidiOutput() : nullptr;
    if (!buf) return;
    if (root) midiIn->processBlock(root->blockSize);
    for (CMidiBufferEvent* e = buf->first(); e; e = e->next) {
        if (e->kind != midiEntryMessage || !isNoteOn(e->message)) continue;
        const int32_t index = patternIndexForNote(midiData1(e->message));
        if (index < 0) continue;
        if (CMarkerPart* m = static_cast<CMarkerPart*>(markers.getAt(index))) jumpToPart(m, true);
    }
}

void CProgram::liveInput(CLane* lane, int frames, int offset) {
    CTrack* t = lane->track;
    if (!t) return;
    CProject* root = sequencer->project;
    const bool recording = root && root->recording;
    const bool noteTrigger = sequencer->isPatternPlaying() && sequencer->options[kOptNoteTrigger];
    const double tps = root ? root->samplesToTicks(1.0) : 1920.0 / 44100.0;
    switch (t->trackType) {
    case kTrackInstrument: {
        CMidiBuffer* in = t->firstMidiInput();
        CMidiBuffer* out = t->firstMidiOutput();
        if (!in || !out) return;
        const bool chordOn = t->chord && t->chord->power > 0;
        if (!chordOn && t->chord && t->chord->sounds()) {
            // Switched off under a chord (or one left its program): its
            // notes end before anything else passes thru.
            CTrackChordSink sink(this, t, out, true);
            t->chord->releaseChord(offset, &sink);
        }
        if (admits(sequencer->options[kOptThruMode], t) && !noteTrigger) {
            for (int i = 0; i < in->count; i++) {
                CMidiBufferEvent* e = &in->entries[i];
                if (e->kind != midiEntryMessage || e->time < offset || e->time >= offset + frames) continue;
                if (chordOn) {
                    routeLiveEvent(out, t, e, true);
                    continue;
                }
                const uint32_t m = t->scaleVelocity(t->applyMidiChannel(e->message));
                out->insertSorted(e->time, m, midiEntryMessage, 1.0f, 0, nullptr, nullptr);
                emitEvent(t, e->time * tps + position, m, this, recording, true);
            }
        }
        if (chordOn) {
            CTrackChordSink sink(this, t, out, false);
            t->chord->drainPads(&sink);
        }
        return;
    }
    case kTrackAudio: {
        CAudioInPin* pin = t->firstAudioInput();
        CChannel* ch = t->firstOutputChannel();
        if (admits(sequencer->options[kOptMonitorMode], t)) addAudioInput(pin, ch, frames, offset);
        if (sequencer->recordingFlag.load(std::memory_order_relaxed) && t->armed && t->takeFile &&
            t->takeReady.load(std::memory_order_relaxed) && !t->takeStopped.load(std::memory_order_relaxed) && pin &&
            pin->bufferL && pin->bufferR && offset + frames <= pin->bufferFrames)
            t->takeFile->writeFrames(frames, pin->bufferL + offset, pin->bufferR + offset, true);
        return;
    }
    case kTrackDrum: {
        CMidiBuffer* in = t->firstMidiInput();
        CSynthLayer* layer = t->drumKitLayer();
        if (!in || !admits(sequencer->options[kOptThruMode], t)) return;
        for (int i = 0; i < in->count; i++) {
            CMidiBufferEvent* e = &in->entries[i];
            if (e->kind != midiEntryMessage || e->time < offset || e->time >= offset + frames) continue;
            const double tick = e->time * tps + position;
            if (isNoteOn(e->message)) {
                CSound* pad = layer ? layer->soundAt(midiData1(e->message) - 36) : nullptr;
                if (!pad || noteTrigger) continue;
                const uint32_t m = t->scaleVelocity(e->message);
                // As the play-item slot sounds a pad: at once, from the
                // block's start.
                lane->startPadHit(nullptr, nullptr, pad, 0.0, midiData2(m) * (1.0f / 127.0f), 0.0f, 1.0f);
                emitEvent(t, tick, m, this, recording, true);
            } else if (isNoteOff(e->message) && sequencer->stepCursor.active(nullptr)) {
                emitEvent(t, tick, e->message, this, recording, true);
            }
        }
        return;
    }
    default:
        return;
    }
}

void CProgram::routeLiveEvent(CMidiBuffer* out, CTrack* track, CMidiBufferEvent* event, bool thru) {
    if (!out || !track || !track->chord || !event) return;
    CTrackChordSink sink(this, track, out, thru);
    track->chord->routeEvent(event->time, event->message, &sink);
    event->value = 1.0f;
}

void CProgram::emitEvent(CTrack* track, double tick, uint32_t message, CProgram* program, bool record, bool thru) {
    if (!track) return;
    CProject* root = sequencer->project;
    int32_t stepPosition = 0;
    const bool step = sequencer->stepCursor.active(&stepPosition);
    const bool note = isNoteOn(message) || isNoteOff(message);
    const bool recording = (step && note) || (record && root && root->recording);
    if (recording) {
        if (step) {
            tick = stepPosition;
        } else if (loopActive && track->recordingPart && isNoteOn(message) && tick >= loopEnd - 240.0) {
            // Played just before the loop end: it belongs to the next pass.
            tick = track->recordingPart->start;
        }
    }
    // Recorded only once less than a quarter note of count-in remains.
    const int32_t countIn = root && root->metronome ? root->metronome->countIn : 0;
    const bool afterCountIn = !root || countIn <= 0 || root->samplesToTicks(countIn) <= 960.0;
    if (track->trackType == kTrackInstrument) {
        const uint32_t m = track->applyMidiChannel(message);
        if ((step || started) && recording && afterCountIn) track->recordRing->add(tick, m, 0, 0.0f, 0, program);
        if (thru) track->updateHeldNotes(m);
    } else if (track->trackType == kTrackDrum) {
        if (recording && afterCountIn) track->recordRing->add(tick, message, 0, 0.0f, 0, program);
    }
}
