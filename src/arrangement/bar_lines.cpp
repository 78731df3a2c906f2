#include "bar_lines.h"

#include <cmath>

#include "sequencer/model/grid.h"
#include "tick_scale.h"

int32_t barTicks(int32_t numerator, int32_t denominator) {
    if (numerator < 1 || numerator > 255 || !isValidDenominator(denominator)) return 3840;
    return 960 / denominator * 4 * numerator;
}

void barLinePositions(int32_t numerator, int32_t denominator, const std::vector<CBarSignature>& changes,
                      float zoom, int32_t scrollX, int32_t x1, int32_t x2, std::vector<int32_t>* out) {
    out->clear();
    if (!(zoom > 0.0f) || x2 <= x1) return;
    // Any zoom is held to the view's range, so that h bars reach 24 pixels.
    const double z = clampZoom(zoom, kDefaultZoom);
    // The ticks seen: lines outside them are skipped arithmetically.
    const double firstTick = (static_cast<double>(scrollX) + x1) * 960.0 / z;
    const double lastTick = (static_cast<double>(scrollX) + x2) * 960.0 / z;
    int64_t h = 1;
    int64_t segStart = 0;
    int32_t bar = barTicks(numerator, denominator);
    size_t next = 0;
    int32_t lastX = INT32_MIN;
    while (true) {
        // This segment runs to the next change that lies further on.
        int64_t segEnd = INT64_MAX;
        while (next < changes.size() && changes[next].start <= segStart) {
            // A change at or before where the bars stand restarts them there.
            bar = barTicks(changes[next].numerator, changes[next].denominator);
            ++next;
        }
        if (next < changes.size()) segEnd = changes[next].start;
        while (static_cast<double>(h) * bar / 960.0 * z < 24.0 && h < (INT64_C(1) << 40)) h *= 2;
        const int64_t step = h * bar;
        if (segStart > lastTick) break;
        // The first line of the segment at or after the seen range.
        int64_t k = 0;
        if (firstTick > static_cast<double>(segStart)) k = static_cast<int64_t>((firstTick - segStart) / step);
        // Lines are 24 or more pixels apart: a width's worth of them at most.
        int64_t budget = (static_cast<int64_t>(x2) - x1) / 24 + 2;
        for (int64_t t = segStart + k * step; t < segEnd && static_cast<double>(t) <= lastTick && budget-- > 0; t += step) {
            const int64_t x = tickToPixel(static_cast<double>(t), z) - scrollX;
            if (x < x1) continue;
            if (x >= x2) break;
            if (x != lastX) out->push_back(static_cast<int32_t>(x));
            lastX = static_cast<int32_t>(x);
        }
        if (segEnd == INT64_MAX) break;
        segStart = segEnd;
    }
}
