#include "time_grid.h"

#include <cmath>

#include "framework/base/geometry.h"
#include "time_base.h"

void timeGridLines(int32_t left, int32_t right, int32_t scrollX, double pixelsPerQuarter, int32_t stepTicks,
                   std::vector<int32_t>& xs) {
    xs.clear();
    if (stepTicks <= 1) return;
    double spacing = ticksToSamples(stepTicks, pixelsPerQuarter);
    // Also false for a zoom of 0 or NaN, which would never advance.
    if (!(spacing > 4.0)) return;
    double t0 = samplesToTicks(static_cast<double>(left) + scrollX, pixelsPerQuarter);
    // The rounded tick divided by the step toward zero, in doubles so that a
    // far scroll cannot saturate and start the walk far left of the area.
    double n = std::trunc(std::floor(t0 + 0.5) / stepTicks) + 1.0;
    double x = n * spacing - scrollX;
    for (; x < right; x += spacing) {
        if (x >= 0) xs.push_back(roundToInt(x));
    }
}
