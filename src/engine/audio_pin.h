#pragma once
// A component's stereo audio input (kind 16, type 1). Cables add into its
// two block buffers; the owner allocates them at the engine's block size.

#include <cstdint>

#include "engine/meter_level.h"

#include "framework/base/base_object.h"

class CComp;

class CAudioInPin : public CBase {
public:
    explicit CAudioInPin(CComp* owner);
    ~CAudioInPin() override;
    CAudioInPin(const CAudioInPin&) = delete;
    CAudioInPin& operator=(const CAudioInPin&) = delete;

    // (Re)allocates both buffers, zeroed; frames <= 0 frees them.
    void allocBuffers(int frames);
    void freeBuffers();

    CComp* owner;
    // Marked for removal: nothing is summed into the pin any more and the
    // project root takes its cables out at the next prepare.
    union {
        int32_t removalMark;
        int32_t off;
    };
    CMeterLevel peakL, peakR;  // largest |sample| of recent blocks, limited to 1.0; falls in the idle
    CMeterLevel holdL, holdR;  // largest peaks since the meters were reset
    int32_t channels;
    float* bufferL;
    float* bufferR;
    int32_t bufferFrames;  // samples each buffer holds
};
