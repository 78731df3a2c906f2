#pragma once
// Small graphs for the engine tests: project roots with or without workers,
// test components that render known signals, and helpers to wire them and
// to run device blocks through the engine callback.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "engine/audio_pin.h"
#include "engine/cable.h"
#include "engine/channel.h"
#include "engine/comp.h"
#include "engine/device_components.h"
#include "engine/engine_callback.h"
#include "engine/midi_buffer.h"
#include "engine/project.h"
#include "engine/worker_pool.h"

namespace enginetest {

// A source: a sine of its own frequency, continuous across blocks, scaled by
// (1 + the number of MIDI messages it received this block), plus whatever
// arrives at its audio input (so it can also stand in the middle of a graph).
class CTestSource : public CComp {
public:
    CTestSource(CProject* p, double hz, float level = 0.5f) : CComp(p), hz(hz), level(level) {
        name = "Source";
        addMidiInput();
        addOutputChannel();
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        renders.fetch_add(1);
        pullMidiInputs(frames);
        pullAudioInputs(frames);
        CChannel* c = firstOutputChannel();
        CAudioInPin* in = firstAudioInput();
        const float gain = level * static_cast<float>(1 + firstMidiInput()->count);
        const double rate = project ? project->sampleRate : 44100.0;
        for (int i = 0; i < frames; ++i) {
            float s = gain * static_cast<float>(std::sin(phase));
            phase += 2.0 * 3.14159265358979 * hz / rate;
            const float l = s + (in ? in->bufferL[i] : 0.0f);
            const float r = 0.5f * s + (in ? in->bufferR[i] : 0.0f);
            c->bufferL[i] = adds ? c->bufferL[i] + l : l;
            c->bufferR[i] = adds ? c->bufferR[i] + r : r;
        }
        endBlock();
    }

    double hz;
    float level;
    double phase = 0.0;
    std::atomic<int> renders{0};
    // Adds into its channel, as a synthesizer sums its voices: it sounds
    // right only on a channel cleared for the block.
    bool adds = false;
};

// A constant source: every sample of its channel is (l, r).
class CConstSource : public CComp {
public:
    CConstSource(CProject* p, float l, float r) : CComp(p), l(l), r(r) {
        addMidiInput();
        addOutputChannel();
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        pullMidiInputs(frames);
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) {
            c->bufferL[i] = l;
            c->bufferR[i] = r;
        }
        endBlock();
    }
    float l, r;
};

// An impulse source: 1.0 at sample `at` of its first block, 0 elsewhere.
class CImpulseSource : public CComp {
public:
    CImpulseSource(CProject* p, int at) : CComp(p), at(at) { addOutputChannel(); }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) c->bufferL[i] = c->bufferR[i] = (done + i == at) ? 1.0f : 0.0f;
        done += frames;
        endBlock();
    }
    int at;
    int done = 0;
};

// A MIDI generator: one note-on per block into its output pin; it counts its
// renders, and takes a while, so two threads that pull it would overlap.
class CMidiGenerator : public CComp {
public:
    explicit CMidiGenerator(CProject* p) : CComp(p) { addMidiOutput(); }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        renders.fetch_add(1);
        CMidiBuffer* out = firstMidiOutput();
        volatile double spin = 0;
        for (int i = 0; i < 20000; ++i) spin = spin + i;
        out->addMessage(block % 7, 0x90 | (60 << 8) | (100 << 16));
        ++block;
        endBlock();
    }
    std::atomic<int> renders{0};
    int block = 0;
};

// Automation: one parameter entry per block for a target (a channel or a
// send), at a sample that moves from block to block.
class CAutomation : public CComp {
public:
    CAutomation(CProject* p, CBase* target, int index) : CComp(p), target(target), index(index) { addMidiOutput(); }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        firstMidiOutput()->add((block * 37) % frames, 0, midiEntryParam, 0.1f * (block % 9), index, target, nullptr);
        ++block;
        endBlock();
    }
    CBase* target;
    int index;
    int block = 0;
};

// An insert: a soft clipper, out = tanh(2 x in), from its input pin to its
// channel.
class CTestInsert : public CComp {
public:
    explicit CTestInsert(CProject* p) : CComp(p) {
        addMidiInput();
        addAudioInput();
        addOutputChannel();
    }
    void processBlock(int frames) override {
        if (!beginBlock()) return;
        ++renders;
        CAudioInPin* in = firstAudioInput();
        CChannel* c = firstOutputChannel();
        for (int i = 0; i < frames; ++i) {
            c->bufferL[i] = std::tanh(2.0f * in->bufferL[i]);
            c->bufferR[i] = std::tanh(2.0f * in->bufferR[i]);
        }
        midiSeen = firstMidiInput()->count;
        endBlock();
    }
    int renders = 0;
    int midiSeen = 0;
};

// A project with an Audio Out on device channels 0 and 1.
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

inline CGroup* addBus(CProject* p) {
    CGroup* g = new CGroup(p);
    g->createPorts();
    g->allocPinBuffers(p->blockSize);
    p->buses.add(g);
    return g;
}

// A cable from the source's channel (first by default) into the target's
// first audio input, made when missing.
inline CAudioCable* connect(CComp* source, CComp* target, CChannel* channel = nullptr) {
    CAudioInPin* pin = target->firstAudioInput();
    if (!pin) pin = target->addAudioInput();
    CAudioCable* c = target->newAudioCable(channel ? channel : source->firstOutputChannel(), pin);
    target->audioCables.add(c);
    return c;
}

inline CMidiCable* connectMidi(CComp* source, CComp* target) {
    CMidiBuffer* in = target->firstMidiInput();
    if (!in) in = target->addMidiInput();
    CMidiCable* c = target->newMidiCable(target, source->firstMidiOutput(), in);
    target->midiCables.add(c);
    return c;
}

// Sets the project current for the engine callback, and back.
class CurrentProject {
public:
    explicit CurrentProject(CProject* p) { currentProject.store(p); }
    ~CurrentProject() { currentProject.store(nullptr); }
};

// Device blocks of stereo output run through the engine callback.
struct DeviceRun {
    std::vector<float> left, right;
    int midiCount = 0;
    std::vector<KelvadMidiEvent> midi;

    // One callback of `frames`; appends the outputs.
    int block(int frames, std::vector<KelvadMidiEvent> in = {}, int outputs = 2) {
        std::vector<std::vector<float>> out(outputs, std::vector<float>(frames, 7.0f));
        std::vector<float*> ptrs;
        for (auto& o : out) ptrs.push_back(o.data());
        std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
        for (size_t i = 0; i < in.size() && i < events.size(); ++i) events[i] = in[i];
        int n = audioProcessCallback(nullptr, ptrs.data(), 0, outputs, frames, events.data(),
                                     static_cast<int>(in.size()));
        left.insert(left.end(), out[0].begin(), out[0].end());
        if (outputs > 1) right.insert(right.end(), out[1].begin(), out[1].end());
        midi.assign(events.begin(), events.begin() + n);
        midiCount = n;
        return n;
    }
};

// A device on a thread of its own: blocks through the engine callback, back
// to back, until stopped, as a sound card's driver thread would call it.
// The observer (on the device thread) sees each block's left output and the
// MIDI written back; what it collects is read after stop().
class DeviceThread {
public:
    using Observer = std::function<void(const float* left, int frames, const KelvadMidiEvent* midi, int count)>;
    explicit DeviceThread(int frames, Observer observe = nullptr) : frames(frames), observe(std::move(observe)) {}
    ~DeviceThread() { stop(); }
    void start() {
        audioDeviceStarted();
        running.store(true);
        thread = std::thread([this] {
            std::vector<float> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
            float* outs[2] = {l.data(), r.data()};
            std::vector<KelvadMidiEvent> events(kKelvadMaxMidiEvents);
            while (running.load()) {
                const int n = audioProcessCallback(nullptr, outs, 0, 2, frames, events.data(), 0);
                if (observe) observe(l.data(), frames, events.data(), n);
                blocks.fetch_add(1);
                std::this_thread::yield();
            }
        });
    }
    void stop() {
        if (!thread.joinable()) return;
        running.store(false);
        thread.join();
    }
    // Returns once the device ran `count` more blocks (false after 10 s).
    bool waitBlocks(uint64_t count) {
        const uint64_t target = blocks.load() + count;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (blocks.load() < target && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        return blocks.load() >= target;
    }

    const int frames;
    std::atomic<uint64_t> blocks{0};

private:
    Observer observe;
    std::atomic<bool> running{false};
    std::thread thread;
};

inline float peakOf(const std::vector<float>& v, size_t from = 0, size_t to = SIZE_MAX) {
    float p = 0;
    for (size_t i = from; i < v.size() && i < to; ++i) p = std::max(p, std::fabs(v[i]));
    return p;
}

}  // namespace enginetest
