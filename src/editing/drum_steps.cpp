/*
 * Ties parameter ids to their table rows and to the fields of a drum event. Getter and setter
 * share one field lookup, so an unknown id or a null event reads as 0 and sets nothing.
 */
#include "editing/drum_steps.h"

#include "editing/edit_math.h"

const CDrumStepParam drumStepParams[kDrumStepParams] = {
    {kDrumParamVol, 0, 1.0f, "Vol"},
    {kDrumParamPan, 0, 0.0f, "Pan"},
    {kDrumParamCutoff, 0, 1.0f, "Cutoff"},
};

float* drumEventParamField(CDrumEvent* e, int32_t id) {
    if (!e) return nullptr;
    switch (id) {
    case kDrumParamVol: return &e->vol;
    case kDrumParamPan: return &e->pan;
    case kDrumParamCutoff: return &e->cutoff;
    default: return nullptr;
    }
}

void setDrumEventParam(CDrumEvent* e, int32_t id, float value) {
    float* f = drumEventParamField(e, id);
    if (f) *f = clampReal(value, id == kDrumParamPan ? -1.0f : 0.0f, 1.0f);
}

float getDrumEventParam(int32_t id, const CDrumEvent* e) {
    const float* f = drumEventParamField(const_cast<CDrumEvent*>(e), id);
    return f ? *f : 0.0f;
}

int32_t findDrumParamIndex(int32_t id) {
    for (int32_t i = 0; i < kDrumStepParams; i++)
        if (drumStepParams[i].id == (id & 0xFF)) return i;
    return -1;
}
