// Audio thread and engine workers: a component's per-block protocol
// (prepare, the pulls of its inputs, the controller map, the channel DSP).
#include <cstring>
#include <xmmintrin.h>

#include "engine/audio_pin.h"
#include "engine/buffer_prefetch.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/controller_map.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"

namespace {

// Short blocks by a plain loop (a call of memset costs more than a few
// stores; GCC is kept from turning the loop into one), long ones by memset.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-loop-distribute-patterns")))
#endif
void zero(float* p, int n) {
    if (n >= 64) {
        std::memset(p, 0, static_cast<size_t>(n) * sizeof(float));
        return;
    }
    for (int i = 0; i < n; ++i) p[i] = 0.0f;
}

// to[i] += from[i]: a pin and a channel never share a buffer. Four at a
// time: the Windows build's -O2 leaves the plain loop scalar, and the graph
// pass mixes every source into its pin on the audio thread.
void addInto(float* __restrict to, const float* __restrict from, int n) {
    int i = 0;
    for (; i + 4 <= n; i += 4) _mm_storeu_ps(to + i, _mm_add_ps(_mm_loadu_ps(to + i), _mm_loadu_ps(from + i)));
    for (; i < n; ++i) to[i] += from[i];
}

}  // namespace

void CComp::prepare(int frames) {
    blockStep.reset();
    outputStep.reset();
    channelsStep.reset();
    feedingSequencer = nullptr;
    for (CMidiCable* c : listItems<CMidiCable>(midiCables))
        if (c->source && c->source->type == compSequencer) {
            feedingSequencer = c->source;
            break;
        }
    if (type == compSequencer) feedingSequencer = this;
    if (!clearDeferred) prepareChannels(frames);
    for (CMidiBuffer* b : listItems<CMidiBuffer>(midiInputs)) b->clear();
    for (CMidiBuffer* b : listItems<CMidiBuffer>(midiOutputs)) {
        b->clear();
        b->freezeEntries = nullptr;
    }
}

void CComp::prepareChannels(int frames) {
    for (CAudioInPin* p : listItems<CAudioInPin>(audioInputs)) {
        if (!p->bufferL || !p->bufferR) continue;
        int m = frames < p->bufferFrames ? frames : p->bufferFrames;
        zero(p->bufferL, m);
        zero(p->bufferR, m);
    }
    for (CChannel* c : listItems<CChannel>(outputChannels)) {
        if (c->bufferL && c->bufferR) {
            int m = frames < c->bufferFrames ? frames : c->bufferFrames;
            zero(c->bufferL, m);
            zero(c->bufferR, m);
        }
        c->tapState = 0;
        // Inserts know their place from when they were put in: written
        // here only when they do not (the GUI reads them while blocks run).
        for (CComp* ins : listItems<CComp>(c->inserts)) {
            if (ins->place != placeInsert) ins->place = placeInsert;
            if (ins->hostChannel != c) ins->hostChannel = c;
            if (ins->feedingSequencer != feedingSequencer) ins->feedingSequencer = feedingSequencer;
        }
    }
}

void CComp::pullAudioInputs(int frames) {
    CListNode* node = nullptr;
    while (CAudioCable* cable = static_cast<CAudioCable*>(audioCables.next(node))) {
        // The next cable's channel, while this one is summed.
        if (node && node->next)
            if (CChannel* n = static_cast<CAudioCable*>(node->next->item)->sourceChannel)
                prefetchBuffers(n->bufferL, n->bufferR, frames < n->bufferFrames ? frames : n->bufferFrames);
        CComp* s = cable->source;
        if (!s || !s->isActive()) continue;
        s->processBlock(frames);
        s->processChannels(frames);
        s->outputStage(frames);
        CAudioInPin* p = cable->targetPin;
        CChannel* c = cable->sourceChannel;
        if (!p || !c || p->removalMark || c->removalMark) continue;
        if (!p->bufferL || !p->bufferR || !c->bufferL || !c->bufferR) continue;
        int m = frames;
        if (m > p->bufferFrames) m = p->bufferFrames;
        if (m > c->bufferFrames) m = c->bufferFrames;
        addInto(p->bufferL, c->bufferL, m);
        addInto(p->bufferR, c->bufferR, m);
    }
}

void CComp::pullMidiInputs(int frames) {
    bool first = true;
    for (CMidiCable* cable : listItems<CMidiCable>(midiCables)) {
        if (cable->source) cable->source->processBlock(frames);
        CMidiBuffer* from = cable->sourcePin;
        CMidiBuffer* to = cable->targetPin;
        if (from && to) {
            for (CMidiBufferEvent* e = from->first(); e; e = e->next) {
                if (e->kind == midiEntryConsumed) continue;
                if (e->kind == midiEntryMessage && midiStatus(e->message) == 0xB0 && applyControllerMap(this, to, e))
                    continue;
                to->insertSorted(*e);
            }
        }
        if (first && to && allNotesOffPending.exchange(false)) {
            // A stop while stopped: all notes off on every channel, at offsets 0..15.
            for (int c = 0; c < 16; ++c) to->add(c, packMidi(0xB0 + c, 123, 0), midiEntryMessage, 0, 0, nullptr, nullptr);
        }
        first = false;
    }
}

bool CComp::applyControllerMap(CComp* self, CMidiBuffer* pin, CMidiBufferEvent* entry) {
    if (!entry || entry->kind != midiEntryMessage || midiStatus(entry->message) != 0xB0) return false;
    CProject* root = self ? self->project : nullptr;
    if (!root) return false;
    CControllerMap* map = static_cast<CControllerMap*>(root->controllerMaps.getAt(root->currentControllerMap));
    if (!map) return false;
    const int number = midiData1(entry->message);
    const int v = midiData2(entry->message);
    bool consumed = false;
    for (CControllerMapping* m : listItems<CControllerMapping>(map->mappings)) {
        if (!m->target) continue;
        if (m->target != self && m->secondOwner != self) continue;
        if (m->learn.exchange(0)) {
            m->controller.store(number);
            consumed = true;
        } else if (m->controller.load() == number && pin) {
            if (m->lastValue.exchange(v) != v) {
                m->touched.store(1);
                pin->insertSorted(entry->time, 0, midiEntryParam, m->valueOf(v), m->paramIndex, m->target, nullptr);
            }
            consumed = true;
        }
    }
    return consumed;
}

void CComp::processChannels(int frames) {
    if (!channelsStep.claim()) return;
    CMidiBuffer* pin = firstMidiInput();
    CMidiBufferEvent* events = pin ? pin->first() : nullptr;
    for (CChannel* c : listItems<CChannel>(outputChannels)) c->processDsp(events, frames);
    channelsStep.finish();
}
