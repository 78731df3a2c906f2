// Audio thread: one block of one lane. The lane walks its parts' cursors
// through the block (split in two where a loop ends inside it), writes MIDI
// at each event's sample offset into the track's buffers, keeps note-offs
// for later blocks, starts clip voices for audio events and drum hits and
// sends automation. Work per block depends on the events in the block, not
// on the song position: cursors only move forward, and seeks go through
// the event lists' index.
#include <cstring>

#include "engine/channel.h"
#include "engine/dsp_math.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "instruments/drum_pad.h"
#include "instruments/sample_zone.h"
#include "instruments/synth_layer.h"
#include "pad_voice.h"
#include "sequencer/model/drum_kit.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/live_value.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/song_parts.h"
#include "sequencer/model/time_base.h"
#include "sequencer/model/track.h"

namespace {

inline int32_t nearestInt(double x) {
    const double r = fastFloor(x + 0.5);
    return r < -2.0e9 ? -2000000000 : (r > 2.0e9 ? 2000000000 : static_cast<int32_t>(r));
}

inline float shapeOf(int32_t word) {
    float f;
    std::memcpy(&f, &word, sizeof f);
    return f;
}

// Fades are given in milliseconds at 44.1 kHz whatever the project's rate.
inline int32_t fadeSamples(float ms) { return ms > 0.0f ? nearestInt(ms * 44100.0 * 0.001) : 0; }

}  // namespace

CMidiBuffer* CLane::target() const {
    if (!track) return nullptr;
    return track->trackType == kTrackInstrument ? track->firstMidiOutput() : track->firstMidiInput();
}

void CLane::scheduleKeyboard() {
    // The GUI writes the requests while blocks run, and reads what sounds:
    // both tables cross byte by byte.
    auto requested = [this](int n) { return __atomic_load_n(&track->keyboardNotes[n], __ATOMIC_RELAXED); };
    int n = 0;
    while (n < 128 && requested(n) == track->soundingNotes[n]) ++n;
    if (n == 128) return;
    CMidiBuffer* out = track->firstMidiOutput();
    const int status = 0x90 | (track->midiChannel >= 0 ? track->midiChannel & 0x0F : 0);
    for (n = 0; n < 128; n++) {
        const uint8_t want = requested(n) & 0x7F;
        const uint8_t has = track->soundingNotes[n];
        if (has && !want) {
            __atomic_store_n(&track->soundingNotes[n], static_cast<uint8_t>(0), __ATOMIC_RELAXED);
            if (out) out->insertSorted(0.0, packMidi(status, n, 0), midiEntryMessage, 1.0f, 0, nullptr, nullptr);
        } else if (want && !has) {
            __atomic_store_n(&track->soundingNotes[n], want, __ATOMIC_RELAXED);
            if (out) out->insertSorted(0.0, packMidi(status, n, want), midiEntryMessage, 1.0f, 0, nullptr, nullptr);
        }
    }
}

void CLane::schedule(int frames, int offset) {
    if (!track || !program || frames <= 0) return;
    CSequencer* seq = program->sequencer;
    CProject* root = seq->project;
    CMidiBuffer* tgt = target();
    CMidiBuffer* out = track->firstMidiOutput();

    // 1, 2: the keyboard's notes and the track's pending controller values.
    scheduleKeyboard();
    if (out) {
        const int ch = track->midiChannel >= 0 ? track->midiChannel & 0x0F : 0;
        if (track->volumePending.exchange(0))
            out->insertSorted(0.0, packMidi(0xB0 | ch, 7, track->pendingVolume & 0x7F), 0, 1.0f, 0, nullptr, nullptr);
        if (track->reverbPending.exchange(0))
            out->insertSorted(0.0, packMidi(0xB0 | ch, 91, track->pendingReverb & 0x7F), 0, 1.0f, 0, nullptr, nullptr);
        if (track->programPending.exchange(0)) {
            out->insertSorted(0.0, packMidi(0xB0 | ch, 0, 63), 0, 1.0f, 0, nullptr, nullptr);
            out->insertSorted(0.0, packMidi(0xB0 | ch, 32, 1), 0, 1.0f, 0, nullptr, nullptr);
            out->insertSorted(0.0, packMidi(0xC0 | ch, (track->pendingProgram - 1) & 0x7F, 0), 0, 1.0f, 0, nullptr,
                              nullptr);
        }
    }
    // 3: the project's stop while stopped.
    if (track->allNotesOffPending.load(std::memory_order_relaxed)) advanceVoices(0, false);
    // 4: notes played thru are released when the track loses the selection.
    if (tgt && !(track->flags & kTrackSelected) && track->heldCount > 0) {
        for (int n = 0; n < 128; n++)
            if (track->heldNotes[n]) {
                tgt->insertSorted(0.0, track->heldNotes[n], 0, 1.0f, 0, nullptr, nullptr);
                track->heldNotes[n] = 0;
            }
        track->heldCount = 0;
    }
    if (!program->started) {
        // Note-offs handed over from a program that went while it played.
        if (pending->count > 0) flushPendingTo(0);
        // Pads played live while the song stands still still sound.
        renderVoices(frames, offset);
        return;
    }
    // 6: requests.
    const int32_t f = readFlags();
    if (f & kLaneStop) {
        clearFlags(kLaneStop);
        advanceVoices(0, false);
    }
    if (f & kLaneSeek) {
        clearFlags(kLaneSeek | kLaneAutomationSeek);
        seek(blockStart, 0.0, false);
    } else if (f & kLaneAutomationSeek) {
        clearFlags(kLaneAutomationSeek);
        seek(blockStart, 0.0, true);
    }

    // 8: the block in segments, split where the loop ends.
    const double T = root->tempo > 0.0f ? root->tempo : 120.0;
    const double R = root->sampleRate > 0.0f ? root->sampleRate : 44100.0;
    const double tps = T * 16.0 / R;
    const double spt = R / (T * 16.0);
    // 7: values set by hand on the track's controller lanes.
    for (CControllerLane* cl : listItems<CControllerLane>(track->controllerLanes))
        if (cl->manualPending.load(std::memory_order_acquire)) {
            cl->manualPending.store(0, std::memory_order_relaxed);
            sendLaneValue(cl, tgt, offset, cl->manualValue, nullptr, track->midiChannel);
        }
    int remaining = frames;
    int segBase = 0;
    bool firstSegment = true;
    const bool patternTrack = seq->options[kOptMarkerTrack] != 0;
    const bool patterns = seq->isPatternPlaying() || seq->isPatternMode();
    // Each pass moves on or wraps; wraps back to back end the block.
    for (int passes = 0; remaining > 0 && passes < 64; passes++) {
        int segLen = remaining;
        double loopStart = program->loopStart, loopEnd = program->loopEnd;
        if (patternTrack) {
            const bool advance = seq->isPatternMode() && !program->loopOn;
            CMarkerPart* next = program->wantedMarker;
            bool endOfList = false;
            if (advance) {
                const int32_t q = program->queuedPattern;
                const int32_t index = q >= 0 && q != program->currentPattern ? q : program->currentPattern + 1;
                next = program->patternMarker(index);
                endOfList = next == nullptr;
            }
            CMarkerPart* active = program->activeMarker;
            if (!firstSegment && advance && endOfList) break;
            if (patterns && next && active) {
                loopStart = next->start;
                loopEnd = firstSegment ? static_cast<double>(active->start) + active->length
                                       : static_cast<double>(next->start) + next->length;
            }
        }
        bool wrap = false;
        if (program->loopActive && loopStart != loopEnd && blockStart + segLen * tps >= loopEnd) {
            const double to = (loopEnd - blockStart) * spt;
            segLen = to > 0.0 ? (to < segLen ? static_cast<int>(to) : segLen) : 0;
            wrap = true;
        }
        scheduleSegment(segLen, segBase, offset, loopStart, loopEnd, program->loopActive != 0, tps, spt);
        blockStart += segLen * tps;
        segBase += segLen;
        remaining -= segLen;
        if (wrap && loopEnd != loopStart) {
            // Note-offs due before the wrap go out on their own samples; the
            // rest on the last sample before it.
            schedulePending(segBase, offset, tps, spt, false);
            advanceVoices(segBase - 1, false);
            blockStart -= loopEnd - loopStart;
            seek(loopStart, -(segBase * tps), false);
        }
        firstSegment = false;
    }

    // 9: note-offs due in this block.
    schedulePending(frames, offset, tps, spt, true);
    // 10: a frozen lane's audio stands in for the track's own channel work.
    if (freezeEntries.count > 0 && track->channelsStep.claim()) track->channelsStep.finish();
    renderVoices(frames, offset);
}

void CLane::schedulePending(int frames, int offset, double tps, double spt, bool blockEnd) {
    if (pending->count == 0) return;
    CMidiBuffer* out = track->firstMidiOutput();
    scheduled->copyFrom(*pending);
    pending->clear();
    for (int i = 0; i < scheduled->count; i++) {
        const CMidiBufferEvent& e = scheduled->entries[i];
        int o = nearestInt(e.time * spt);
        if (o < 0) o = 0;
        if (o < frames) {
            if (out) out->insertSorted(static_cast<double>(o + offset), e.message, e.kind, 1.0f, e.index, e.event, e.part);
        } else {
            // At the block's end the rest moves a block closer; before a
            // wrap it keeps its time (the wrap sends it).
            if (CMidiBufferEvent* n = pending->add(blockEnd ? e.time - frames * tps : e.time, e.message, e.kind,
                                                   e.value, e.index, e.event, e.part))
                n->source = e.source;
        }
    }
}

void CLane::scheduleSegment(int segLen, int segBase, int offset, double loopStart, double loopEnd, bool loopActive,
                            double tps, double spt) {
    CSequencer* seq = program->sequencer;
    CMidiBuffer* out = track->firstMidiOutput();
    const bool loopCuts = loopActive && loopStart != loopEnd;
    for (CPart* part : listItems<CPart>(parts)) {
        if (part->cursorCount <= 0) continue;
        int32_t partEnd = 0;
        bool haveEnd = false;
        for (int ci = 0; ci < part->cursorCount && ci < kMaxPartCursors; ci++) {
            CPartCursor* c = &part->cursors[ci];
            if (!c->current) continue;
            if (!haveEnd) {
                const int64_t e = static_cast<int64_t>(part->start) + seq->partLengthNow(part);
                partEnd = e > INT32_MAX ? INT32_MAX : static_cast<int32_t>(e);
                haveEnd = true;
            }
            if (c->kind == kCursorAutomation) {
                scheduleAutomation(part, c, partEnd, segLen, segBase, offset, tps, spt);
                continue;
            }
            while (CEventNode* e = c->current) {
                const int64_t t0 = static_cast<int64_t>(c->time) + e->delta;
                const int64_t t = t0 + grooveOffset(track->groove, static_cast<int32_t>(t0));
                const double rel = t - blockStart;
                if (nearestInt(rel * spt) >= segLen) break;
                if (t >= partEnd || (loopCuts && t >= loopEnd)) {
                    c->current = nullptr;
                    break;
                }
                // Before the block only by a groove shift: it plays at once.
                double at = rel * spt;
                if (at < 0.0) at = 0.0;
                const double startTicks = -(rel + segBase * tps);
                if (c->kind == kCursorMidi) {
                    CMidiEvent* m = static_cast<CMidiEvent*>(e);
                    const uint32_t msg = track->applyMidiChannel(m->message);
                    if (out && !(isNoteOn(msg) && pending->full()))
                        out->insertSorted(at + offset + segBase, msg, midiEntryMessage, 1.0f, 0, e, part);
                    if (out && isNoteOn(msg) && !pending->full()) {
                        int64_t len = m->length > 1 ? m->length : 1;
                        if (t0 + len > partEnd) len = partEnd - t0;
                        if (len < 1) len = 1;
                        double off = (t0 - blockStart) + segBase * tps + len - 1.0;
                        // The note-off follows the unmoved note, but never
                        // comes before the note-on (a groove shift past a
                        // short note's end, or a note-on between samples):
                        // at the earliest on the note-on's sample, after it.
                        const double onSample = -fastFloor(-(at + segBase));
                        if (off < onSample * tps) off = onSample * tps;
                        if (CMidiBufferEvent* n = pending->insertSorted(
                                off, packMidi(0x80 | (msg & 0x0F), midiData1(msg), midiData2(msg)), midiEntryMessage,
                                1.0f, 0, e, part))
                            n->source = part->aliasSource ? part->aliasSource : part;
                    }
                } else if (c->kind == kCursorDrum) {
                    CDrumEvent* d = static_cast<CDrumEvent*>(e);
                    CSynthLayer* layer = track->drumKitLayer();
                    if (freezeEntries.count == 0 && layer)
                        startPadHit(part, d, layer->soundAt(d->row & 0xFF), startTicks, d->vol, d->pan, d->cutoff);
                } else if (c->kind == kCursorAudio) {
                    startAudioEvent(part, static_cast<CAudioEvent*>(e), startTicks, static_cast<int32_t>(t0), 0);
                }
                c->time = static_cast<int32_t>(t0);
                c->current = e->next;
            }
        }
    }
}

CClipVoice* CLane::startAudioEvent(CPart* part, CAudioEvent* ae, double startTicks, int32_t eventTick,
                                   int32_t playedFrames) {
    CClipVoice* v = startVoice(part, ae, ae->sample, ae->regionStart, ae->regionEnd, ae->stretchMode,
                               ae->direction ? 1 : 0, liveValue(ae->semitones), liveValue(ae->fine), ae->length,
                               startTicks, nullptr, 0, eventTick);
    if (!v) return nullptr;
    v->channel = track->firstOutputChannel();
    v->gain = liveValue(ae->gain);
    v->fadeInLength = fadeSamples(liveValue(ae->fadeIn));
    v->fadeInCounter = v->fadeInLength > 0 ? playedFrames : 0;
    v->fadeInCurve = ae->fadeInCurve;
    v->fadeOutLength = fadeSamples(liveValue(ae->fadeOut));
    v->fadeOutCounter = -1;
    v->fadeOutCurve = ae->fadeOutCurve;
    return v;
}

CClipVoice* CLane::startPadHit(CPart* part, CEventNode* event, CSound* s, double startTicks, float gain, float pan,
                               float cutoff) {
    CSynthLayer* layer = track ? track->drumKitLayer() : nullptr;
    if (!layer || !s || s->type != kSoundSample || layer->isSilenced(s)) return nullptr;
    CSampleZone* z = static_cast<CSampleSound*>(s)->firstZone();
    CChannel* ch = padChannelOf(s);
    if (!z || !ch) return nullptr;
    CClipVoice* v = startVoice(part, event, z, z->startFrame, z->endFrame, 0, 0, static_cast<int32_t>(s->coarse),
                               s->fine, 960, startTicks, s, s->chokeGroup);
    if (!v) return nullptr;
    v->channel = ch;
    v->gain = gain;
    v->pan = pan;
    v->cutoff = cutoff;
    setPadVoiceLevels(v->padVoice, gain, pan, cutoff);
    return v;
}

void CLane::scheduleAutomation(CPart* part, CPartCursor* c, int32_t partEnd, int segLen, int segBase, int offset,
                               double tps, double spt) {
    CControllerLane* cl = c->lane;
    if (!cl) {
        c->current = nullptr;
        return;
    }
    CMidiBuffer* buf = target();
    const int32_t channel = track->midiChannel;
    const bool send = buf && !cl->muted;
    for (int s0 = 0; s0 < segLen && c->current; s0 += kFadeChunk) {
        const int sl = segLen - s0 < kFadeChunk ? segLen - s0 : kFadeChunk;
        const double sliceEnd = blockStart + (s0 + sl) * tps;
        bool reached = false;
        while (CLaneEvent* e = static_cast<CLaneEvent*>(c->current)) {
            const int64_t t = static_cast<int64_t>(c->time) + e->delta;
            if (t >= sliceEnd) break;
            if (t >= partEnd) {
                c->current = nullptr;
                break;
            }
            double o = (t - blockStart) * spt;
            if (o < s0) o = s0;
            if (send) sendLaneValue(cl, buf, o + offset + segBase, e->value, c, channel);
            CLaneEvent* nx = static_cast<CLaneEvent*>(e->next);
            c->previousValue = e->value;
            c->previousMode = e->mode;
            c->nextValue = nx ? nx->value : e->value;
            std::memcpy(&c->nextShape, nx ? &nx->shape : &e->shape, sizeof c->nextShape);
            c->segmentLength = nx ? nx->delta : 0.0;
            c->segmentPosition = 0.0;
            c->state = 0;
            c->time = static_cast<int32_t>(t);
            c->current = nx;
            reached = true;
        }
        if (reached || !c->current || c->state == 2) continue;
        double frac = c->segmentLength > 0.0 ? c->segmentPosition / c->segmentLength : 1.0;
        frac = frac < 0.0 ? 0.0 : (frac > 1.0 ? 1.0 : frac);
        // The point that starts the segment gives its mode, the one that
        // ends it its shape: the segment plays as the lanes draw it.
        const float v = curveValue(c->previousMode, c->previousValue, c->nextValue, static_cast<float>(frac),
                                   shapeOf(c->nextShape));
        if (send) sendLaneValue(cl, buf, s0 + offset + segBase, v, c, channel);
        c->segmentPosition += sl * tps;
    }
}
