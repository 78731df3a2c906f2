// Audio thread: the channel DSP (trim, EQ, inserts) and the ramp targets.
#include <cmath>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/dsp_math.h"
#include "engine/eq_band.h"
#include "engine/midi_buffer.h"

namespace {

void copyBuffer(float* to, const float* from, int n) {
    for (int i = 0; i < n; ++i) to[i] = from[i];
}

}  // namespace

void CChannel::measurePeaks(int frames) {
    if (!bufferL || !bufferR) return;
    if (frames > bufferFrames) frames = bufferFrames;
    float pl = 0.0f, pr = 0.0f;
    blockPeaks(bufferL, bufferR, frames, &pl, &pr);
    peakL.raise(pl);
    peakR.raise(pr);
}

void CChannel::processDsp(CMidiBufferEvent* events, int frames) {
    if (!bufferL || !bufferR) return;
    if (frames > bufferFrames) frames = bufferFrames;
    // 4 ^ 0 is 1, so an untouched trim skips the loop; 0.5 doubles the signal and -0.5 halves it.
    if (inputGain != 0.0f) {
        // 4 ^ inputGain, once per block.
        const float g = static_cast<float>(std::pow(4.0, static_cast<double>(inputGain)));
        for (int i = 0; i < frames; ++i) {
            bufferL[i] *= g;
            bufferR[i] *= g;
        }
    }
    for (CEqBand* b : eq)
        if (b->power) b->process(bufferL, bufferR, bufferL, bufferR, frames);

    // Points to the channel holding the signal so far. A skipped insert leaves it alone, so the
    // next one takes its input from the last insert that ran.
    CChannel* current = this;
    for (CComp* ins : listItems<CComp>(inserts)) {
        CAudioInPin* in = ins->firstAudioInput();
        CChannel* out = ins->firstOutputChannel();
        if (!in || !out || !in->bufferL || !out->bufferL) continue;
        int n = frames;
        if (n > in->bufferFrames) n = in->bufferFrames;
        if (n > out->bufferFrames) n = out->bufferFrames;
        if (ins->place != placeInsert) ins->place = placeInsert;
        if (ins->hostChannel != this) ins->hostChannel = this;
        ins->prepare(n);
        copyBuffer(in->bufferL, current->bufferL, n);
        copyBuffer(in->bufferR, current->bufferR, n);
        // Each insert gets its own copies of the block's events; the list itself is not used up.
        // When add gives no event, there is nothing to carry extra over to.
        if (CMidiBuffer* midi = ins->firstMidiInput())
            for (CMidiBufferEvent* e = events; e; e = e->next)
                if (CMidiBufferEvent* c = midi->add(e->time, e->message, e->kind, e->value, e->index, e->event,
                                                    e->part))
                    c->extra = e->extra;
        ins->processBlock(n);
        const float wet = ins->wet;
        // The insert's input buffer serves as the dry signal, so this relies on processBlock
        // leaving it intact. A wet of 0.25 gives 0.75 of the input plus 0.25 of the output.
        if (wet < 1.0f) {
            const float dry = 1.0f - wet;
            for (int i = 0; i < n; ++i) {
                out->bufferL[i] = dry * in->bufferL[i] + wet * out->bufferL[i];
                out->bufferR[i] = dry * in->bufferR[i] + wet * out->bufferR[i];
            }
        }
        out->measurePeaks(n);
        current = out;
    }
    // The result returns to this channel's own buffers, which its cables read. With no insert run
    // it is already there.
    if (current != this) {
        int n = frames < current->bufferFrames ? frames : current->bufferFrames;
        copyBuffer(bufferL, current->bufferL, n);
        copyBuffer(bufferR, current->bufferR, n);
    }
}

void CChannel::setGainTarget(float g, bool ramp) {
    g = g < 0.0f ? 0.0f : (g > 1.0f ? 1.0f : g);
    gainTarget = g;
    // At 44 samples per ms the ramp lasts 132 samples, so going from 0 to 1 steps by 1/132. A
    // target equal to the current gain takes the other branch and ends a ramp still under way.
    if (ramp && g != gain) {
        gainRamp = samplesPerMs > 0 ? 3 * samplesPerMs : 1;
        gainStep = (g - gain) / static_cast<float>(gainRamp);
    } else {
        gain = g;
        gainStep = 0.0f;
        gainRamp = 0;
    }
}

void CChannel::setPanTarget(float p, bool ramp) {
    p = p < -1.0f ? -1.0f : (p > 1.0f ? 1.0f : p);
    panTarget = p;
    // Centre 1 and 1; full right 0 and 1.5; full left 1.5 and 0.
    const float tl = p >= 0.0f ? 1.0f - p : 1.0f - p / 2.0f;
    // Pan 0.5 gives left 0.5 and right 1.25; -0.5 mirrors that.
    const float tr = p >= 0.0f ? 1.0f + p / 2.0f : 1.0f + p;
    if (ramp) {
        panRamp = samplesPerMs > 0 ? 3 * samplesPerMs : 1;
        // Steps start from the present factors, so a new target in mid-ramp causes no jump.
        panStepL = (tl - panL) / static_cast<float>(panRamp);
        panStepR = (tr - panR) / static_cast<float>(panRamp);
    } else {
        panL = tl;
        panR = tr;
        panStepL = panStepR = 0.0f;
        panRamp = 0;
    }
}
