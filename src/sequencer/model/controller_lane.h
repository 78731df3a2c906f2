#pragma once
// One lane row under a track: which kind of events it shows and edits
// (controller kinds), and for a parameter lane (-102) which automation list
// drives which parameter of which component.

#include <atomic>
#include <cstdint>

#include "framework/base/base_object.h"

class CComp;
class CList;

enum CLaneOutput : int32_t {
    kLaneOutputParam = 1,      // a parameter value of the target
    kLaneOutputController = 2, // control change number, value x 127
    kLaneOutputPitchBend = 3,  // value x 16383
};

// The automation points around the song position, refreshed by seeks.
struct CLaneDisplayState {
    float before;
    float after;
    int32_t beforeTime;
    int32_t afterTime;
    int32_t counters[2];
};

class CControllerLane : public CBase {
public:
    CControllerLane();

    // flags (CBase): bit 0 selected.
    int32_t shown;  // present in the track's lane area when non-zero
    int32_t laneKind;
    int32_t reserved;
    int32_t height;  // pixels
    CComp* target;   // of a parameter lane
    // Controller number of a control-change lane; of a parameter lane the
    // parameter index (output 1) or the MIDI controller number (output 2).
    int32_t number;
    int32_t automationList;  // 0..63
    float lastSent;          // -1: nothing sent yet
    int32_t outputKind;
    CLaneDisplayState display;
    uint8_t savedTarget[32];  // filled by the song writer to relink the target
    uint8_t muted;
    // A value the user set by hand (the lane header's fader): the lane's
    // next block sends it once. Written by the GUI, cleared by the lane.
    float manualValue;
    std::atomic<uint8_t> manualPending;
};

// The lanes of a list (of CControllerLane*) that are shown and selected.
int32_t countShownControllerLanes(CList* lanes);
