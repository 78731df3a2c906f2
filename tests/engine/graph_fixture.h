#pragma once
// Small graphs for the engine tests: a project root without workers or with
// a pool, test sources that render a known signal, and helpers to wire them.

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/device_components.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/worker_pool.h"

namespace enginetest {

// A source that writes a deterministic signal into its first channel: a
// sine of its own frequency, continuous across blocks, plus what arrives at
// its audio input (so it can also stand in the middle of a graph).
class CTestSource : public CComp {
public:
    CTestSource(CProject* p, double hz, float level = 0.5f) : CComp(p), hz(hz), level(level) {
        name = "Source";
        addMidiInput();
        addOutputChannel();
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        ++renders;
        pullMidiInputs(frames);
        pullAudioInputs(frames);
        CChannel* c = firstOutputChannel();
        CAudioInPin* in = firstAudioInput();
        const double rate = project ? project->sampleRate : 44100.0;
        for (int i = 0; i < frames; ++i) {
            float s = level * static_cast<float>(std::sin(phase));
            phase += 2.0 * 3.14159265358979 * hz / rate;
            c->bufferL[i] = s + (in ? in->bufferL[i] : 0.0f);
            c->bufferR[i] = 0.5f * s + (in ? in->bufferR[i] : 0.0f);
        }
        endBlock();
    }

    double hz;
    float level;
    double phase = 0.0;
    int renders = 0;
};

// A project with its Audio Out on device channels 0 and 1 and no workers.
inline CProject* newProject(bool singleCore = true, int blockSize = 256) {
    CProject* p = new CProject(nullptr, singleCore);
    p->setBlockSize(blockSize);
    CAudioOut* out = new CAudioOut(p);
    out->channelEnabled[0] = out->channelEnabled[1] = 1;
    out->createPorts();
    out->allocPinBuffers(p->blockSize);
    p->children.add(out);
    return p;
}

inline CAudioOut* audioOut(CProject* p) { return static_cast<CAudioOut*>(p->findAudioOutComp()); }

template <typename T>
T* addChild(CProject* p, T* c) {
    c->allocPinBuffers(p->blockSize);
    p->children.add(c);
    return c;
}

// A cable from the source's first channel into the target's first input.
inline CAudioCable* connect(CComp* source, CComp* target) {
    CAudioInPin* pin = target->firstAudioInput();
    if (!pin) pin = target->addAudioInput();
    CAudioCable* c = target->newAudioCable(source->firstOutputChannel(), pin);
    target->audioCables.add(c);
    return c;
}

// Runs one device block through the engine callback; returns the two outputs.
struct Block {
    std::vector<float> left, right;
};

}  // namespace enginetest
