#pragma once
// A synthesizer program: layers of sounds and two send effects (a reverb
// and a delay) that the sounds' send levels feed. The owner is the
// synthesizer, or another component such as a drum track.

#include <cstdint>

#include "framework/base/base_object.h"
#include "framework/base/list.h"

class CDsp;
class CSound;
class CSynthLayer;

constexpr int kProgramTableSize = 2048;
constexpr int kMaxPrograms = 256;

class CSynthProgram : public CBase {
public:
    // The effects are made for the project's block size and rate; with
    // shared buffers (the synthesizer's, 480,000 floats each) the delay uses
    // them instead of its own.
    CSynthProgram(CBase* owner, int blockSize, float sampleRate, float* sharedDelayL = nullptr,
                  float* sharedDelayR = nullptr);
    ~CSynthProgram() override;  // deletes the layers, then both effects
    CSynthProgram(const CSynthProgram&) = delete;
    CSynthProgram& operator=(const CSynthProgram&) = delete;

    void addLayer(CSynthLayer* layer);
    CSynthLayer* layerAt(int i) const { return static_cast<CSynthLayer*>(layers.getAt(i)); }

    // Every enabled send effect, at the project's tempo, from its own input
    // buffers into left and right from offset on (both effects add).
    void processFx(float* left, float* right, int frames, int offset, float tempo);
    // Zeroes count samples of the send effects' input buffers.
    void clearFx(int count);
    // The send effects' block size (the sounds' effects work in place).
    void setBlockSize(int n);
    // Every sound's level meters fall by step, not below 0 (audio thread).
    void decayMeters(float step);
    // Calls f(sound) for every sound of every layer.
    template <typename F>
    void forEachSound(F f) const;

    CBase* owner;
    int32_t fxFrames;  // samples the send effects' input buffers hold
    float* table;  // kProgramTableSize floats at 1.0, kept with the program
    float bend;    // the last pitch bend, -1..1
    CList layers;
    CSynthLayer* currentLayer;
    CDsp* fx[2];  // reverb, delay
};

#include "synth_layer.h"

template <typename F>
void CSynthProgram::forEachSound(F f) const {
    CListNode* ln = nullptr;
    while (void* l = layers.next(ln)) {
        CListNode* sn = nullptr;
        while (void* s = static_cast<CSynthLayer*>(l)->sounds.next(sn)) f(static_cast<CSound*>(s));
    }
}
