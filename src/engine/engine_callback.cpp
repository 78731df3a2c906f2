// Audio thread: the engine block callback.
#include "engine/engine_callback.h"

#include <atomic>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"

namespace {

// Zeroes frames from..frames-1 of each output; a null array or a null channel is passed over.
void clearOutputs(float** outputs, int nOutputs, int from, int frames) {
    if (!outputs) return;
    for (int c = 0; c < nOutputs; ++c)
        if (float* o = outputs[c])
            for (int i = from; i < frames; ++i) o[i] = 0.0f;
}

// Any one of the three conditions is enough to skip rendering; offlineActive counts only at
// exactly 1.
bool silenced(CProject* p) {
    return p->requestPending.load() || p->offlineActive.load() == 1 || p->silenceDepth.load() > 0;
}

inline float clip(float v) { return v > 1.0f ? 1.0f : (v < -1.0f ? -1.0f : v); }

// Device input into the Audio In channels, device MIDI into the MIDI In pins.
void feedInputs(CProject* p, float** inputs, int nInputs, int start, int n, KelvadMidiEvent* events, int nEvents) {
    // Children of other types, and inputs without the needed pin or channel, are passed over.
    for (CComp* c : listItems<CComp>(p->children)) {
        if (c->type == compMidiIn && events && nEvents > 0) {
            CMidiBuffer* pin = c->firstMidiOutput();
            if (!pin) continue;
            const int filter = static_cast<CMidiIn*>(c)->port;
            for (int e = 0; e < nEvents; ++e)
                if (filter == -1 || events[e].port == filter) pin->addMessage(0.0, events[e].message);
        } else if (c->type == compAudioIn && inputs) {
            CAudioIn* a = static_cast<CAudioIn*>(c);
            CChannel* ch = a->firstOutputChannel();
            // A part longer than the channel's buffer is refused whole, since the copy below has
            // no other bound.
            if (!ch || !ch->bufferL || !ch->bufferR || n > ch->bufferFrames) continue;
            const CDeviceChannels d = a->deviceChannels();
            const float* l = nullptr;
            const float* r = nullptr;
            if (d.mode == 1 && d.first < nInputs) {
                // Mode 1 is mono: both sides read the same device channel. Mode 2 takes a separate
                // channel for each side.
                l = r = inputs[d.first];
            } else if (d.mode == 2 && d.first < nInputs && d.second < nInputs) {
                l = inputs[d.first];
                r = inputs[d.second];
            }
            // With no usable device channel the buffers stay as they were; nothing is written to
            // them here.
            if (!l || !r) continue;
            for (int i = 0; i < n; ++i) {
                ch->bufferL[i] = l[start + i];
                ch->bufferR[i] = r[start + i];
            }
        }
    }
}

// Sums every Audio Out channel into its device outputs; returns the MIDI Out
// records written (never beyond the array).
int collectOutputs(CProject* p, float** outputs, int nOutputs, int start, int n, KelvadMidiEvent* events,
                   int written) {
    for (CComp* c : listItems<CComp>(p->children)) {
        if (c->type == compAudioOut && outputs) {
            CAudioOut* a = static_cast<CAudioOut*>(c);
            CChannel* ch = a->firstOutputChannel();
            if (!ch || !ch->bufferL || !ch->bufferR || n > ch->bufferFrames) continue;
            const float* L = ch->bufferL;
            const float* R = ch->bufferR;
            const CDeviceChannels d = a->deviceChannels();
            if (d.mode == 1 && d.first < nOutputs) {
                if (float* o = outputs[d.first])
                    for (int j = 0; j < n; ++j) o[start + j] += (L[j] + R[j]) * 0.5f;
            } else if (d.mode == 2 && d.first < nOutputs && d.second < nOutputs) {
                float* oa = outputs[d.first];
                float* ob = outputs[d.second];
                // Each side is tested alone, so a missing buffer on one side does not mute the
                // other.
                if (oa)
                    for (int j = 0; j < n; ++j) oa[start + j] += L[j];
                if (ob)
                    for (int j = 0; j < n; ++j) ob[start + j] += R[j];
            }
        } else if (c->type == compMidiOut && events) {
            CMidiBuffer* pin = c->firstMidiInput();
            if (!pin) continue;
            const uint8_t port = static_cast<uint8_t>(static_cast<CMidiOut*>(c)->port & 0xFF);
            for (CMidiBufferEvent* e = pin->first(); e; e = e->next) {
                if (e->kind != midiEntryMessage) continue;
                // The walk goes on when the array is full, so that every dropped message is
                // counted, not just the first.
                if (written >= kKelvadMaxMidiEvents) {
                    p->errors.midiOutOverflow.fetch_add(1, std::memory_order_relaxed);
                    continue;
                }
                KelvadMidiEvent& r = events[written++];
                r.message = e->message;
                r.port = port;
                r.reserved[0] = r.reserved[1] = r.reserved[2] = 0;
                // Event times are relative to the part, device offsets to the whole block: time
                // 10.7 in a part starting at 512 gives 522. Negative times become 0, and the cap
                // at 1e9 keeps the conversion to int32_t in range.
                const double t = e->time > 0 ? e->time : 0.0;
                r.offset = start + static_cast<int32_t>(t < 1e9 ? t : 1e9);
            }
        }
    }
    return written;
}

// Begins at 1, so a reader that remembers 0 sees a change even before a start is reported.
std::atomic<uint32_t> deviceStarts{1};

}  // namespace

void audioDeviceStarted() { deviceStarts.fetch_add(1); }

uint32_t audioDeviceGeneration() { return deviceStarts.load(std::memory_order_relaxed); }

int audioProcessCallback(float** inputs, float** outputs, int nInputs, int nOutputs, int frames,
                         KelvadMidiEvent* events, int nEvents) {
    if (frames <= 0) return 0;
    if (nInputs < 0) nInputs = 0;
    if (nOutputs < 0) nOutputs = 0;
    // Done before any early return, so a block that is skipped or silenced hands zeros to the
    // device.
    clearOutputs(outputs, nOutputs, 0, frames);
    CProject* p = currentProject.load(std::memory_order_acquire);
    if (!p) return 0;
    // A holder gets half the device period to let go (edits take
    // microseconds); past that the block is silent and counted.
    const float rate = p->sampleRate > 1000.0f ? p->sampleRate : 44100.0f;
    // The wait is in microseconds: 441 frames at 44100 Hz last 10000, so the limit is 5000. The
    // fallback rate above keeps an unset sample rate out of the division. Once this succeeds,
    // every path must reach leaveBlock, or holders would wait forever.
    if (!p->engine.enterBlock(static_cast<int32_t>(frames * 500000.0f / rate))) return 0;
    int written = 0;
    if (!silenced(p) && !p->isProcessing() && p->blockSize > 0) {
        p->pinAudioThread();
        // A device block above the project's block size runs in parts, so
        // no pin buffer is ever overrun.
        const int block = p->blockSize;
        if (frames > block) p->errors.oversizeBlocks.fetch_add(1, std::memory_order_relaxed);
        // With 1200 frames and a block size of 512 the parts are 512, 512 and 176 frames long.
        for (int start = 0; start < frames; start += block) {
            const int n = frames - start < block ? frames - start : block;
            p->prepare(n);
            const bool first = start == 0;
            if (first && nEvents > 0) p->midiActivity.store(1.0f, std::memory_order_relaxed);
            // The events go in with the first part only. The same array also receives the outgoing
            // records, and collectOutputs may already have overwritten it by the time a second
            // part runs.
            feedInputs(p, inputs, nInputs, start, n, first ? events : nullptr, first ? nEvents : 0);
            p->processBlock(n);
            // The running count goes in and comes back, so later parts append after the records of
            // earlier ones.
            written = collectOutputs(p, outputs, nOutputs, start, n, events, written);
        }
        // The master gain (volume squared) and the clip, once per device
        // channel, after every Audio Out on it has been summed.
        const float g = p->masterVolume * p->masterVolume;
        if (outputs)
            for (int c = 0; c < nOutputs; ++c)
                if (float* o = outputs[c])
                    for (int i = 0; i < frames; ++i) o[i] = clip(g * o[i]);
    }
    p->engine.leaveBlock();
    return written;
}
