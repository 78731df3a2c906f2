// Audio thread: a lane re-positions its parts' cursors at a tick (after a
// start, a position change, a loop wrap, a mute or an edit) and starts what
// already sounds there; and the one place automation values leave a lane.
// Cursors are found through the event lists' index, so a seek costs the
// same early or late in a long part.
#include <cmath>
#include <cstring>

#include "engine/audio_file.h"
#include "engine/dsp_math.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "sequencer/model/controller_kind.h"
#include "sequencer/model/controller_lane.h"
#include "sequencer/model/freeze_entry.h"
#include "sequencer/model/lane.h"
#include "sequencer/model/part.h"
#include "sequencer/model/program.h"
#include "sequencer/model/sequencer.h"
#include "sequencer/model/track.h"

namespace {

inline int32_t nearestInt(double x) {
    const double r = fastFloor(x + 0.5);
    return r < -2.0e9 ? -2000000000 : (r > 2.0e9 ? 2000000000 : static_cast<int32_t>(r));
}

// The content tick of the first node at or after song tick x: nodes lie on
// whole ticks, so a fractional position rounds up.
int32_t contentTick(double x, int64_t base) {
    const double c = std::ceil(x - static_cast<double>(base));
    return c < -2.0e9 ? -2000000000 : (c > 2.0e9 ? 2000000000 : static_cast<int32_t>(c));
}

}  // namespace

void CLane::seek(double x, double shift, bool automationOnly) {
    CSequencer* seq = program->sequencer;
    CProject* root = seq->project;
    const bool active = !isMuted();
    if (active) setFlags(kLaneActive);
    else clearFlags(kLaneActive);
    const bool offline = root && root->offlineActive.load(std::memory_order_relaxed) != 0;
    if (!offline && freezeEntries.count > 0 && active) {
        // An automation seek comes while the file plays on: only a whole
        // seek starts it.
        if (!automationOnly)
            for (CFreezeEntry* f : listItems<CFreezeEntry>(freezeEntries)) {
                CAudioEvent* clip = f->clip;
                CAudioFile* file = clip ? clip->sample : nullptr;
                if (!file || !file->loaded) continue;
                CClipVoice* v = startVoice(nullptr, clip, file, 0, file->frameCount - 1, 0, 0, 0, 0.0f, 960,
                                           x + shift, nullptr, 0, 0);
                if (v) v->channel = f->channel;
                // The disk-streaming thread reads ahead of it from now on.
                seq->addFrozenStream(f);
            }
        automationOnly = true;
    }
    for (CPart* p : listItems<CPart>(parts)) seekPart(x, p, automationOnly ? 1 : 0, shift);
    // The lane headers show the value at the new position.
    for (CControllerLane* cl : listItems<CControllerLane>(track->controllerLanes)) {
        cl->lastSent = -1.0f;
        if (cl->laneKind != kKindParam) continue;
        for (CPart* p : listItems<CPart>(parts))
            for (int i = 0; i < p->cursorCount && i < kMaxPartCursors; i++) {
                const CPartCursor& c = p->cursors[i];
                if (c.kind != kCursorAutomation || c.lane != cl || c.state == 2) continue;
                if (x < p->start || x >= static_cast<double>(p->start) + seq->partLengthNow(p)) continue;
                cl->display.before = c.previousValue;
                cl->display.after = c.nextValue;
                cl->display.beforeTime = c.time;
                cl->display.afterTime = c.current ? c.time + c.current->delta : c.time;
            }
    }
}

void CLane::seekPart(double x, CPart* part, int32_t first, double shift) {
    if (!part) return;
    CSequencer* seq = program->sequencer;
    first = first < 0 ? 0 : (first > 1 ? 1 : first);
    int32_t count = 0;
    auto push = [&](int32_t kind) -> CPartCursor* {
        if (count >= kMaxPartCursors) return nullptr;
        CPartCursor* c = &part->cursors[count++];
        std::memset(c, 0, sizeof *c);
        c->kind = kind;
        c->lastSent = -1.0f;
        return c;
    };
    const int32_t mainKind = track->trackType == kTrackAudio  ? kCursorAudio
                             : track->trackType == kTrackDrum ? kCursorDrum
                                                              : kCursorMidi;
    // The main cursor is the first: an automation seek keeps it where it
    // is, but for one not made yet and on a frozen lane, which plays its
    // file and none of its parts' events (a cursor kept there could stand
    // on a node an edit took out).
    const bool keep = first == 1 && part->cursorCount > 0 && part->cursors[0].kind != kCursorAutomation &&
                      freezeEntries.count == 0;
    if (keep) {
        count = 1;
    } else if (CPartCursor* c = push(mainKind)) {
        c->head = part->firstEvent();
    }
    for (CControllerLane* cl : listItems<CControllerLane>(track->controllerLanes)) {
        // The list index comes from a file: only 0..63 name a list.
        if (cl->laneKind != kKindParam || cl->automationList < 0 || cl->automationList >= kAutomationLists) continue;
        CPartCursor* c = push(kCursorAutomation);
        if (!c) break;
        c->head = part->firstLaneEvent(cl->automationList);
        c->parameter = cl->number;
        c->target = cl->target;
        c->lane = cl;
    }
    part->cursorCount = count;
    const int64_t partEnd = static_cast<int64_t>(part->start) + seq->partLengthNow(part);
    if (!(readFlags() & kLaneActive) || (partFlagsNow(part) & kPartMuted) || x >= partEnd) return;

    const int64_t base = static_cast<int64_t>(part->start) + part->offset;
    // Nodes before the part's start never play.
    const double from = x > part->start ? x : static_cast<double>(part->start);
    const int32_t ct = contentTick(from, base);
    for (int32_t i = first; i < count; i++) {
        CPartCursor* c = &part->cursors[i];
        if (c->kind == kCursorAutomation) {
            CLaneEvent* prev = nullptr;
            int64_t time = 0, prevTime = 0;
            CLaneEvent* node = part->seekLaneEvent(c->lane->automationList, ct, &time, &prev, &prevTime);
            c->current = node;
            if (prev) {
                c->previousValue = prev->value;
                c->previousMode = prev->mode;
                c->time = static_cast<int32_t>(base + prevTime);
                c->state = 0;
            } else {
                c->previousValue = node ? node->value : 0.0f;
                c->time = static_cast<int32_t>(base);
                c->state = 2;
            }
            c->nextValue = node ? node->value : c->previousValue;
            const float shape = node ? node->shape : 0.0f;
            std::memcpy(&c->nextShape, &shape, sizeof c->nextShape);
            c->segmentLength = node ? node->delta : 0.0;
            c->segmentPosition = x - c->time;
            continue;
        }
        int64_t time = 0;
        CEventNode* node = part->seekEvent(ct, &time);
        c->current = node;
        c->time = node ? static_cast<int32_t>(base + time - node->delta) : static_cast<int32_t>(base);
        if (c->kind != kCursorAudio) continue;
        // Audio events that began before the position and still sound start
        // at once, part-way (a walk over the part's few clips).
        int64_t t = base;
        for (CEventNode* e = part->firstEvent(); e && e != node; e = e->next) {
            t += e->delta;
            if (t < part->start || t >= x) continue;
            const double ago = x - static_cast<double>(t) + shift;
            CAudioEvent* ae = static_cast<CAudioEvent*>(e);
            const CProject* root = seq->project;
            const double played = ago > 0.0 && root ? seq->ticksToSamples(static_cast<int32_t>(t),
                                                                          static_cast<int32_t>(ago),
                                                                          static_cast<int32_t>(root->sampleRate))
                                                    : 0.0;
            startAudioEvent(part, ae, ago, static_cast<int32_t>(t), nearestInt(played));
        }
    }
}

void CLane::sendLaneValue(CControllerLane* lane, CMidiBuffer* buffer, double time, float v, CPartCursor* cursor,
                          int32_t channel) {
    if (!lane || !buffer || lane->laneKind != kKindParam) return;
    const int ch = channel < 0 ? 0 : channel & 0x0F;
    switch (lane->outputKind) {
    case kLaneOutputParam:
        if (cursor && v == cursor->lastSent) return;
        buffer->insertSorted(time, 0, midiEntryParam, v, lane->number, lane->target, nullptr);
        break;
    case kLaneOutputController: {
        int32_t x = nearestInt(v * 127.0);
        x = x < 0 ? 0 : (x > 127 ? 127 : x);
        if (cursor && cursor->lastSent >= 0.0f && nearestInt(cursor->lastSent * 127.0) == x) return;
        buffer->insertSorted(time, packMidi(0xB0 | ch, lane->number & 0x7F, x), midiEntryMessage, 1.0f, 0, nullptr,
                             nullptr);
        break;
    }
    case kLaneOutputPitchBend: {
        int32_t x = nearestInt(v * 16383.0);
        x = x < 0 ? 0 : (x > 16383 ? 16383 : x);
        if (cursor && cursor->lastSent >= 0.0f && nearestInt(cursor->lastSent * 16383.0) == x) return;
        buffer->insertSorted(time, packMidi(0xE0 | ch, x & 0x7F, x >> 7), midiEntryMessage, 1.0f, 0, nullptr,
                             nullptr);
        break;
    }
    default:
        return;
    }
    if (cursor) cursor->lastSent = v;
    lane->lastSent = v;
}
