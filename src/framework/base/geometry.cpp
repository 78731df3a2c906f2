/*
 * Floors x + 0.5 and saturates at the int32 limits, since an out-of-range cast is undefined.
 */
#include "geometry.h"

#include <climits>
#include <cmath>

int32_t roundToInt(double x) {
    double r = std::floor(x + 0.5);
    if (!(r >= static_cast<double>(INT32_MIN))) return INT32_MIN;  // also NaN
    if (r > static_cast<double>(INT32_MAX)) return INT32_MAX;
    return static_cast<int32_t>(r);
}
