#pragma once
// A host process callback for bridge tests: it writes a sine to every
// output (channel c shifted by c radians), records the first channels'
// input and the MIDI it is given, and returns the MIDI a test set.

#include <atomic>
#include <cmath>
#include <vector>

#include "engine/kelvad_types.h"

struct BridgeTestHost {
    std::atomic<int> calls{0};
    int lastInputs = -1;
    int lastOutputs = -1;
    int lastFrames = -1;
    std::vector<float> inputs[4];
    std::vector<KelvadMidiEvent> received;
    KelvadMidiEvent toReturn[kKelvadMaxMidiEvents];
    int returnCount = 0;
    double frequency = 1000.0;
    double amplitude = 0.5;
    double rate = 48000.0;
    long long position = 0;

    double sineAt(int channel, long long frame) const {
        return amplitude * std::sin(2.0 * 3.14159265358979323846 * frequency * static_cast<double>(frame) / rate + channel);
    }
};

inline BridgeTestHost& bridgeTestHost() {
    static BridgeTestHost* h = new BridgeTestHost();
    return *h;
}

inline void resetBridgeTestHost() {
    BridgeTestHost& h = bridgeTestHost();
    h.calls = 0;
    h.lastInputs = h.lastOutputs = h.lastFrames = -1;
    for (auto& v : h.inputs) v.clear();
    h.received.clear();
    h.returnCount = 0;
    h.frequency = 1000.0;
    h.amplitude = 0.5;
    h.rate = 48000.0;
    h.position = 0;
}

inline int bridgeTestHostCallback(float** inputs, float** outputs, int nInputs, int nOutputs, int frames,
                                  KelvadMidiEvent* events, int nEvents) {
    BridgeTestHost& h = bridgeTestHost();
    h.lastInputs = nInputs;
    h.lastOutputs = nOutputs;
    h.lastFrames = frames;
    for (int c = 0; c < nInputs && c < 4; ++c) h.inputs[c].insert(h.inputs[c].end(), inputs[c], inputs[c] + frames);
    h.received.insert(h.received.end(), events, events + nEvents);
    for (int c = 0; c < nOutputs; ++c)
        for (int i = 0; i < frames; ++i) outputs[c][i] = static_cast<float>(h.sineAt(c, h.position + i));
    h.position += frames;
    for (int i = 0; i < h.returnCount; ++i) events[i] = h.toReturn[i];
    ++h.calls;
    return h.returnCount;
}
