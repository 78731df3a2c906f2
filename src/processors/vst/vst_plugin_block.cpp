// Audio thread and engine workers: a plug-in's block. Parameter entries
// split the block where they fall; each range gets its MIDI as VstEvents
// and one call of the plug-in's processing. Nothing here allocates: the
// event records, the event list and the pointer arrays are the
// component's, made once.
#include <cstddef>
#include <cstring>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/freeze_check.h"
#include "engine/midi_buffer.h"
#include "engine/midi_message.h"
#include "engine/project.h"
#include "framework/base/geometry.h"
#include "processors/vst/vst_plugin.h"

namespace {

// The plug-in being called on this thread (its processing, its
// parameter changes from entries), for the host callback.
thread_local const CVstPlugin* inProcessing = nullptr;

class CProcessingMark {
public:
    explicit CProcessingMark(const CVstPlugin* p) : saved(inProcessing) { inProcessing = p; }
    ~CProcessingMark() { inProcessing = saved; }

private:
    const CVstPlugin* saved;
};

constexpr float kSilence = 1e-10f;
// Pointers the event list holds after its count and reserved word.
constexpr int kEventPointers =
    (CVstPlugin::kEventListBytes - static_cast<int>(offsetof(VstEvents, events))) / static_cast<int>(sizeof(VstEvent*));

int limitFrames(int frames, int bufferFrames) { return frames < bufferFrames ? frames : bufferFrames; }

float bufferPower(const float* l, const float* r, int n) {
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) sum += l[i] * l[i] + r[i] * r[i];
    return sum;
}

void copyFrames(float* to, const float* from, int offset, int n) {
    if (to && from && n > 0) std::memcpy(to + offset, from + offset, sizeof(float) * static_cast<size_t>(n));
}

// The plug-in's sample pointers for n samples from o: one per mono pin, two
// per stereo pin, up to the plug-in's count; channels the pins lack get the
// stand-in (silence to read, a place to write). False when a pin's
// buffers do not reach that far.
template <typename Pin>
bool fillPointers(CList& pins, float** pointers, int count, int o, int n, float* standIn) {
    int k = 0;
    for (Pin* p : listItems<Pin>(pins)) {
        if (k >= count) break;
        if (!p->bufferL || !p->bufferR || o + n > p->bufferFrames) return false;
        pointers[k++] = p->bufferL + o;
        if (p->channels != 1 && k < count) pointers[k++] = p->bufferR + o;
    }
    if (k < count) std::memset(standIn, 0, sizeof(float) * static_cast<size_t>(n));
    while (k < count) pointers[k++] = standIn;
    return true;
}

}  // namespace

bool CVstPlugin::processingHere() const { return inProcessing == this; }

bool CVstPlugin::isFrozen() { return isFrozenInstrument(this); }

void CVstPlugin::processBlock(int frames) {
    reinterpret_cast<VstEvents*>(eventList)->numEvents = 0;
    // The plug-in reported new channel counts: silence until idle has
    // rebuilt the pins.
    if (ioChanged.load(std::memory_order_acquire) != 0) {
        int32_t reported = 1;
        ioChanged.compare_exchange_strong(reported, 2);
        return;
    }
    if (!beginBlock()) return;
    if (!isOpen) {
        endBlock();
        return;
    }
    pullMidiInputs(frames);
    if (isFrozen()) {
        // The track's frozen audio stands in for the plug-in.
        if (channelsStep.tryClaim()) channelsStep.finish();
        endBlock();
        return;
    }
    pullAudioInputs(frames);

    const bool routed = place == placeChild || place == placeBus || place == placeInsert;
    const bool maySleep = place == placeBus || place == placeInsert;
    if (routed) {
        for (CAudioInPin* p : listItems<CAudioInPin>(audioInputs)) {
            if (p->channels != 1 || !p->bufferL || !p->bufferR) continue;
            const int n = limitFrames(frames, p->bufferFrames);
            for (int i = 0; i < n; ++i) p->bufferL[i] = (p->bufferL[i] + p->bufferR[i]) * 0.5f;
        }
    }
    if (maySleep && sleepState == 1) {
        float sum = 0.0f;
        for (CAudioInPin* p : listItems<CAudioInPin>(audioInputs))
            if (p->bufferL && p->bufferR) sum += bufferPower(p->bufferL, p->bufferR, limitFrames(frames, p->bufferFrames));
        if (sum > kSilence) {
            sleepState = 2;
            silenceCount = 0;
        }
    }
    const bool asleep = maySleep && sleepState == 1;

    // The plug-in's MIDI output of every range of the block goes here,
    // each event at its range's offset.
    if (CMidiBuffer* out = firstMidiOutput()) out->clear();
    if (!asleep) {
        int done = 0;
        if (CMidiBuffer* in = firstMidiInput()) {
            for (CMidiBufferEvent* e = in->first(); e; e = e->next) {
                if (e->kind != midiEntryParam || e->target != this) continue;
                const int p = clampInt(roundToInt(e->time), 0, frames);
                if (p > done) {
                    processRange(done, p - done);
                    done = p;
                }
                applyParamEvent(e->index, e->value);
            }
        }
        if (frames > done) processRange(done, frames - done);
    } else {
        CAudioInPin* in = firstAudioInput();
        CChannel* out = firstOutputChannel();
        if (in && out) {
            const int n = limitFrames(limitFrames(frames, in->bufferFrames), out->bufferFrames);
            copyFrames(out->bufferL, in->bufferL, 0, n);
            copyFrames(out->bufferR, in->bufferR, 0, n);
        }
    }

    if (routed) {
        for (CChannel* c : listItems<CChannel>(outputChannels))
            if (c->channels == 1 && c->bufferL && c->bufferR) copyFrames(c->bufferR, c->bufferL, 0, limitFrames(frames, c->bufferFrames));
    }
    if (maySleep && !asleep) {
        float sum = 0.0f;
        for (CChannel* c : listItems<CChannel>(outputChannels))
            if (c->bufferL && c->bufferR) sum += bufferPower(c->bufferL, c->bufferR, limitFrames(frames, c->bufferFrames));
        // Silent blocks count towards sleep even with loud ones between
        // them: only waking clears the count.
        if (sum < kSilence) {
            silenceCount += frames;
            if (project && silenceCount >= 2.0f * project->sampleRate) sleepState = 1;
        }
    }
    endBlock();
}

void CVstPlugin::processRange(int o, int n) {
    CAudioInPin* firstIn = firstAudioInput();
    CChannel* firstOut = firstOutputChannel();
    if (power != 1) {
        // Bypass, except on a bus, which stays silent.
        if (place != placeBus && firstIn && firstOut) {
            const int end = limitFrames(limitFrames(o + n, firstIn->bufferFrames), firstOut->bufferFrames);
            copyFrames(firstOut->bufferL, firstIn->bufferL, o, end - o);
            copyFrames(firstOut->bufferR, firstIn->bufferR, o, end - o);
        }
        return;
    }
    AEffect* e = effect;
    // A plug-in is never handed more channels than the arrays hold, nor a
    // range beyond a buffer or the stand-ins.
    if (!e || e->numInputs < 0 || e->numOutputs < 0 || e->numInputs > kMaxChannels || e->numOutputs > kMaxChannels)
        return;
    if (n > scratchFrames) return;
    if (!fillPointers<CAudioInPin>(audioInputs, inputPointers, e->numInputs, o, n, silentInput)) return;
    if (!fillPointers<CChannel>(outputChannels, outputPointers, e->numOutputs, o, n, discardOutput)) return;

    VstEvents* list = reinterpret_cast<VstEvents*>(eventList);
    int count = 0;
    if (CMidiBuffer* in = firstMidiInput()) {
        for (CMidiBufferEvent* m = in->first(); m; m = m->next) {
            if (m->kind != midiEntryMessage) continue;
            const int at = roundToInt(m->time);
            if (at < o || at >= o + n) continue;
            if (midiChannel != -1 && ::midiChannel(m->message) != midiChannel) continue;
            if (count >= kMidiEvents || count >= kEventPointers) break;
            VstMidiEvent& v = midiEvents[count];
            std::memset(&v, 0, sizeof v);
            v.type = kVstMidiType;
            v.byteSize = static_cast<int32_t>(sizeof(VstMidiEvent));
            v.deltaFrames = at - o;
            v.midiData[0] = static_cast<char>(m->message & 0xFF);
            v.midiData[1] = static_cast<char>((m->message >> 8) & 0xFF);
            v.midiData[2] = static_cast<char>((m->message >> 16) & 0xFF);
            list->events[count] = reinterpret_cast<VstEvent*>(&v);
            ++count;
        }
    }
    list->numEvents = count;
    rangeOffset = o;
    {
        CProcessingMark mark(this);
        dispatch(effProcessEvents, 0, 0, list);
        if ((e->flags & effFlagsCanReplacing) && e->processReplacing)
            e->processReplacing(e, inputPointers, outputPointers, n);
        else if (e->process)
            e->process(e, inputPointers, outputPointers, n);
    }
    list->numEvents = 0;
}

void CVstPlugin::applyParamEvent(int index, float value) {
    if (!isOpen) return;
    if (index == paramPower) {
        setPower(roundToInt(value));
    } else if (index == paramWet) {
        wet = clampFloat(value, 0.0f, 1.0f);
    } else if (effect->setParameter) {
        CProcessingMark mark(this);
        effect->setParameter(effect, index, value);
    }
}
