/*
 * Owns the pair of sample buffers behind a stereo input pin, from allocation to the destructor.
 */
#include "engine/audio_pin.h"

#include <cstdlib>

#include "engine/comp.h"

CAudioInPin::CAudioInPin(CComp* o)
    : owner(o), removalMark(0), channels(2), bufferL(nullptr),
      bufferR(nullptr), bufferFrames(0) {
    kind = kindAudioPin;
    type = pinTypeAudioIn;
}

CAudioInPin::~CAudioInPin() { freeBuffers(); }

void CAudioInPin::allocBuffers(int frames) {
    freeBuffers();
    if (frames <= 0) return;
    bufferL = static_cast<float*>(std::calloc(frames, sizeof(float)));
    bufferR = static_cast<float*>(std::calloc(frames, sizeof(float)));
    // Both buffers exist or neither does, and bufferFrames is set only after both succeed, so one
    // pointer or the length speaks for the pair.
    if (!bufferL || !bufferR) {
        freeBuffers();
        return;
    }
    bufferFrames = frames;
}

void CAudioInPin::freeBuffers() {
    std::free(bufferL);
    std::free(bufferR);
    bufferL = bufferR = nullptr;
    bufferFrames = 0;
}
