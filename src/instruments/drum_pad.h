#pragma once
// A drum pad of a drum track: a sample sound with an output channel of its
// own, so that every pad has its own mixer strip. Its voices render with
// the sample render; its settings travel in the sound's blocks. The drum
// track that owns the pads schedules their notes and mixes their channels.

#include <cstdint>

#include "sound.h"

class CChannel;
class CComp;

class CDrumPad : public CSampleSound {
public:
    // The channel is made for the owner (the drum track) with buffers of
    // the project's block size; envelopes 0 and 1 start switched off and
    // the tuning byte (spare) at 1, the current tuning.
    CDrumPad(CComp* owner, int blockSize, float sampleRate);
    ~CDrumPad() override;  // frees the channel's buffers and the channel

    // The name without its file extension ("Snare.wav" reports "Snare").
    CStr getName() override;
    // The sample render with flush-to-zero: the drum track renders pads
    // outside the synthesizer's block, and a decaying filter or gain would
    // otherwise end in denormals.
    void render(float* left, float* right, CSynthVoice* voice, int count) override;

    int32_t padInts[3];
    CChannel* channel;
};
