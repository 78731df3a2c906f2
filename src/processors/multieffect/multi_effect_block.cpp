// The rack's audio-thread side: parameter events split the block where they
// fall, and each range runs through the current program's chain.
#include <cstring>

#include "engine/audio_pin.h"
#include "engine/channel.h"
#include "engine/dsp.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "framework/base/geometry.h"
#include "multi_effect.h"

namespace {
void copyRange(const float* from, float* to, int pos, int n) {
    // A missing buffer on either side leaves the target as it is.
    if (from && to) std::memcpy(to + pos, from + pos, sizeof(float) * static_cast<size_t>(n));
}
}  // namespace

// Sends one range through the chain: the first enabled effect reads the channel input, and each
// later one works in place on the scratch buffers. The result reaches the output only after the
// last effect.
void CMultiEffect::renderRange(int pos, int n) {
    CAudioInPin* in = firstAudioInput();
    CChannel* out = firstOutputChannel();
    if (!in || !out || n <= 0) return;
    // Never past what every buffer holds.
    int limit = in->bufferFrames < out->bufferFrames ? in->bufferFrames : out->bufferFrames;
    // A range that does not fit is dropped whole, not shortened.
    if (pos < 0 || pos + n > limit) return;
    if (!power) {
        copyRange(in->bufferL, out->bufferL, pos, n);
        copyRange(in->bufferR, out->bufferR, pos, n);
        return;
    }
    CFxProgram* p = currentFxProgram();
    if (!p) return;  // the silence that preparation put in the channel
    if (n > scratchFrames) return;
    // Scratch is filled from index 0 whatever pos is, so it needs room for n samples, not pos + n.
    std::memset(scratchL, 0, sizeof(float) * static_cast<size_t>(n));
    std::memset(scratchR, 0, sizeof(float) * static_cast<size_t>(n));
    float tempo = project ? project->tempo : 120.0f;
    bool ran = false;
    CListNode* node = nullptr;
    for (void* item = p->effects.next(node); item; item = p->effects.next(node)) {
        CDsp* fx = static_cast<CDsp*>(item);
        if (!fx->enabled) continue;
        fx->tempo = tempo;
        if (!ran) fx->process(in->bufferL + pos, in->bufferR + pos, scratchL, scratchR, n);
        else fx->process(scratchL, scratchR, scratchL, scratchR, n);
        ran = true;
    }
    if (ran) {
        std::memcpy(out->bufferL + pos, scratchL, sizeof(float) * static_cast<size_t>(n));
        std::memcpy(out->bufferR + pos, scratchR, sizeof(float) * static_cast<size_t>(n));
    } else {
        // With every effect off, or an empty chain, the input passes through unchanged, unlike the
        // case without a program.
        copyRange(in->bufferL, out->bufferL, pos, n);
        copyRange(in->bufferR, out->bufferR, pos, n);
    }
}

void CMultiEffect::processBlock(int frames) {
    if (!beginBlock()) return;
    pullAudioInputs(frames);
    pullMidiInputs(frames);
    int a = 0;
    if (CMidiBuffer* events = firstMidiInput()) {
        for (int i = 0; i < events->count; i++) {
            const CMidiBufferEvent& e = events->entries[i];
            if (e.kind != 1 || e.target != this) continue;
            int p = roundToInt(e.time);
            // An event past the block's end takes effect at its end. With 256 frames and events at
            // 64, 64 and 300, the ranges are 0 to 64 and 64 to 256: the second event renders
            // nothing, and the third applies from the next block.
            if (p > frames) p = frames;
            if (p > a) {
                renderRange(a, p - a);
                a = p;
            }
            // Applied after the samples before the event are rendered, so those still use the old
            // value.
            if (e.index == -1) setPower(roundToInt(e.value));
            else if (e.index == -2) wet = clampFloat(e.value, 0.0f, 1.0f);
        }
    }
    // Renders what follows the last event, or the whole block if there was none.
    if (frames > a) renderRange(a, frames - a);
    endBlock();
}
