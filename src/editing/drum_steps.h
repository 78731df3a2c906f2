#pragma once
// The three parameters of a drum step (Vol, Pan, Cutoff): their table, and
// reading and setting them by id. The step itself is CDrumEvent
// (sequencer/model/events.h, newDrumEvent).

#include <cstdint>

#include "sequencer/model/events.h"

struct CDrumStepParam {
    int32_t id;
    int32_t reserved;
    float defaultValue;
    char name[64];
};

constexpr int kDrumStepParams = 3;
enum { kDrumParamVol = 0, kDrumParamPan = 1, kDrumParamCutoff = 2 };

// {0, 0, 1.0, "Vol"}, {1, 0, 0.0, "Pan"}, {2, 0, 1.0, "Cutoff"}: read by the
// drum track window and the song view to label and reset step parameters.
extern const CDrumStepParam drumStepParams[kDrumStepParams];

// Vol and Cutoff clamped to 0..1, Pan to -1..1 (NaN to the lower end);
// other ids change nothing.
void setDrumEventParam(CDrumEvent* event, int32_t id, float value);
// Vol, Pan or Cutoff for ids 0, 1, 2; 0.0 for other ids.
float getDrumEventParam(int32_t id, const CDrumEvent* event);
// The table row whose id equals the low byte of id, or -1.
int32_t findDrumParamIndex(int32_t id);
// The field of a parameter, or null (recorded as a value change).
float* drumEventParamField(CDrumEvent* event, int32_t id);
