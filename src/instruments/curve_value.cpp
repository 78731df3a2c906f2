/*
 * Evaluates one point of a straight, bent or held segment.
 */
#include "curve_value.h"

namespace instruments {

float curveValue(int mode, float from, float to, float t, float shape) {
    if (mode == 1) return from;
    if (mode != 0) return 0.0f;
    if (!(shape == shape)) shape = 0.0f;  // a broken file's curve is drawn straight
    const float g = shape * shape * 63.0f + 1.0f;
    const float h = shape < 0.0f ? g : 1.0f / g;
    // Shape 0 gives h = 1, and the formula below would divide by zero.
    if (h == 1.0f) return from + t * (to - from);
    return from + (to - from) * (1.0f - ((h / (h + t * (1.0f - h)) - h) / (1.0f - h)));
}

}  // namespace instruments
