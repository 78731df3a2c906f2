#include "time_base.h"

int32_t snapToGrid(int32_t step, int32_t tick, bool toNearest) {
    // A step of 0 or less would divide by zero: such a grid does not snap.
    if (step < 1) return tick;
    int64_t t = tick;
    if (toNearest && step > 1) t += tick >= 0 ? step / 2 : -(step / 2);
    int64_t r = t - t % step;  // C++ remainders truncate toward zero
    if (r > INT32_MAX) r -= step;
    if (r < INT32_MIN) r += step;
    return static_cast<int32_t>(r);
}
