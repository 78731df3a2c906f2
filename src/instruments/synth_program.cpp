/*
 * Builds a synthesizer program around its two send effects and mixes their output into the
 * caller's buffers. The constructor and setBlockSize set fxFrames, and processFx and clearFx cut
 * their sample counts to it so that they stay inside the send buffers. Layers added here belong to
 * the program and are deleted with it.
 */
#include "synth_program.h"

#include "engine/delay.h"
#include "engine/reverb.h"
#include "sound.h"

CSynthProgram::CSynthProgram(CBase* owner_, int blockSize, float sampleRate, float* sharedDelayL,
                             float* sharedDelayR)
    : owner(owner_), fxFrames(blockSize > 0 ? blockSize : 0), table(new float[kProgramTableSize]), bend(0.0f), currentLayer(nullptr), fx{} {
    type = 6;
    name = "program";
    for (int i = 0; i < kProgramTableSize; ++i) table[i] = 1.0f;
    CReverb* reverb = new CReverb(false);  // its lines come when it is switched on
    reverb->setName("Reverb");
    CDelay* delay = new CDelay;
    delay->setName("Delay");
    if (sharedDelayL && sharedDelayR) delay->setSharedBuffers(sharedDelayL, sharedDelayR);
    fx[0] = reverb;
    fx[1] = delay;
    reverb->type = effectReverb;
    delay->type = effectDelay;
    for (CDsp* f : fx) {
        // The inputs hold only what was sent, so the effects give the wet signal alone.
        f->setDry(0.0f);
        f->setWet(1.0f);
        f->setBlockSize(blockSize);
        f->setSampleRate(sampleRate);
    }
}

CSynthProgram::~CSynthProgram() {
    CListNode* n = nullptr;
    while (void* l = layers.next(n)) delete static_cast<CSynthLayer*>(l);
    delete fx[0];
    delete fx[1];
    delete[] table;
}

void CSynthProgram::addLayer(CSynthLayer* layer) {
    if (!layer) return;
    layer->prog = this;
    layers.add(layer);
    if (!currentLayer) currentLayer = layer;
}

void CSynthProgram::processFx(float* left, float* right, int frames, int offset, float tempo) {
    if (offset < 0) offset = 0;
    // With fxFrames 512, offset 500 and frames 64, only 12 samples are processed. An offset at or
    // past the end leaves none, and the next line returns.
    if (offset + frames > fxFrames) frames = fxFrames - offset;  // never past the inputs
    if (frames <= 0) return;
    for (CDsp* f : fx) {
        if (!f->enabled || !f->scratchL || !f->scratchR) continue;
        f->tempo = tempo;
        f->process(f->scratchL + offset, f->scratchR + offset, left + offset, right + offset, frames);
    }
}

void CSynthProgram::clearFx(int count) {
    if (count > fxFrames) count = fxFrames;
    for (CDsp* f : fx) {
        // A switched-off effect is cleared too, so no old input waits in its buffers for when it
        // is enabled.
        if (!f->scratchL || !f->scratchR || count <= 0) continue;
        for (int i = 0; i < count; ++i) f->scratchL[i] = f->scratchR[i] = 0.0f;
    }
}

void CSynthProgram::setBlockSize(int n) {
    // Only the send effects read from block buffers of their own; the
    // sounds' effects work in place (see CSound).
    for (CDsp* f : fx) f->setBlockSize(n);
    // If either effect has no left input buffer after the resize, the limit becomes 0 and
    // processFx and clearFx do nothing.
    fxFrames = n > 0 && fx[0]->scratchL && fx[1]->scratchL ? n : 0;
}

void CSynthProgram::decayMeters(float step) {
    forEachSound([step](CSound* s) {
        s->meterL.decay(step);
        s->meterR.decay(step);
    });
}
